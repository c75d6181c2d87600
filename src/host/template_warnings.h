// What a template calls that would not compute: every cell whose formula calls a function that neither the
// formula engine nor the spreadsheet's function-call event (the component's CS_REF_F, REF_F and ITEM, the
// function driver's RPTPARAM) knows. Adding or saving such a template is not refused, since a later version
// may know the function, but the administrator is told where and what.
#pragma once

#include <string>
#include <vector>

#include "suite/sheet/formula/unknown_functions.h"

namespace torvane::host {

// One warning a cell and function, in the order of the uses; in the command's language.
[[nodiscard]] std::vector<std::string> FunctionWarnings(const std::vector<suite::FunctionUse>& unknown);

}  // namespace torvane::host
