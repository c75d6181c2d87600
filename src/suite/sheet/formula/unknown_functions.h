// The functions that a workbook's formulas call and the engine does not know, cell by cell: a template that
// calls one computes #NAME? there unless the spreadsheet host answers it through its one hook.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

struct FunctionUse {
    std::string sheet;  // its name
    CellRef cell;
    std::string function;  // upper case, without the current form's prefix
};

// Row by row, sheet by sheet; each function once per cell. Formulas that cannot be read are left out.
[[nodiscard]] std::vector<FunctionUse> UnknownFunctionUses(const Workbook& book);

}  // namespace torvane::suite
