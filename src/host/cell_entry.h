// What set-cell makes of what a person types into a cell, as a spreadsheet reads it: a formula after "=", a
// text after a leading apostrophe (which goes), TRUE or FALSE, an error value such as #N/A, a number as a
// cell reads one (1,234.5; 50%; (100); ¥1,000; 2024-05-01 and 2024/5/1 as dates; 13:30 as a time), and a
// text otherwise. Nothing typed clears the cell.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/model/number_input.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::host {

struct CellEntry {
    std::string formula;  // with its equals sign; empty for a value
    Variant value;        // Empty clears the cell
    // How a number was written: a date, a time, a percent or an amount with its currency sign.
    suite::NumberInputKind kind = suite::NumberInputKind::Number;
};

[[nodiscard]] CellEntry ReadCellEntry(std::string_view typed, suite::DateSystem dates = suite::DateSystem::k1900);

// After the entry: a date, a time or both typed into a cell whose number format shows neither gets the
// built-in format of its kind (yyyy-mm-dd, h:mm:ss, yyyy-mm-dd h:mm:ss), the rest of the cell's look kept,
// as a spreadsheet does; a cell already showing dates keeps its format. Other entries leave the format.
void FormatForEntry(suite::Workbook& book, size_t sheet, suite::CellRef ref, const CellEntry& entry);

}  // namespace torvane::host
