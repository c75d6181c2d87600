// Workbooks for the form and converter tests. SampleWorkbook holds one of every value the model knows:
// sheets with awkward names, every kind of value, texts that XML and spreadsheet programs treat specially,
// formulas with and without cached values, and names of both scopes, hidden and visible, with comments;
// a stored blob of it by the first stored version is kept as a fixture. DesignedWorkbook is the same with
// a whole report's design laid over it: formats, layout, views, comments, links, validations,
// conditional formats, page set-up, protection, rich text, an array formula, the 1904 date system,
// document properties, and kept parts with their relationships and kept XML.
#pragma once

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::testing {

[[nodiscard]] Workbook SampleWorkbook();
[[nodiscard]] Workbook DesignedWorkbook();

}  // namespace torvane::suite::testing
