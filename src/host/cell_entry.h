// What set-cell makes of what a person types into a cell, as a spreadsheet reads it: a formula after "=", a
// text after a leading apostrophe (which goes), TRUE or FALSE, an error value such as #N/A, a number as a
// cell reads one (1,234.5; 50%; (100); ¥1,000; 2024-05-01 and 2024/5/1 as dates; 13:30 as a time), and a
// text otherwise. Nothing typed clears the cell.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "suite/sheet/model/number_input.h"

namespace torvane::host {

struct CellEntry {
    std::string formula;  // with its equals sign; empty for a value
    Variant value;        // Empty clears the cell
    // How a number was written: a date, a time, a percent or an amount with its currency sign.
    suite::NumberInputKind kind = suite::NumberInputKind::Number;
};

[[nodiscard]] CellEntry ReadCellEntry(std::string_view typed, suite::DateSystem dates = suite::DateSystem::k1900);

}  // namespace torvane::host
