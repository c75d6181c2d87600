// What a template calls that would not compute: every cell whose formula calls a function that neither the
// formula engine nor the spreadsheet host's function-call event knows. Adding or saving such a template is
// not refused (a later version may know the function), but the administrator is told where and what.
#pragma once

#include <string>
#include <vector>

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::admin {

// "收入表!B3 calls XLOOKUP, which the formula engine does not know: the cell will show #NAME?", one a cell and
// function, in the order of the sheets and cells.
[[nodiscard]] std::vector<std::string> TemplateFunctionWarnings(const Workbook& book);

}  // namespace torvane::suite::admin
