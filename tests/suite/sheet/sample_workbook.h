// A workbook that holds one of everything the model knows: sheets with awkward names, every kind of value,
// texts that XML and spreadsheet programs treat specially, formulas with and without cached values, and
// names of both scopes, hidden and visible, with comments. The form and converter tests round-trip it.
#pragma once

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::testing {

[[nodiscard]] Workbook SampleWorkbook();

}  // namespace torvane::suite::testing
