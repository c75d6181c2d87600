// Formulas as the current workbook form keeps them: functions newer than its first edition are written with
// the prefix "_xlfn." (_xlfn.CONCAT, _xlfn.IFNA, _xlfn.XOR, _xlfn.DAYS, ...), so that older programs see an
// unknown function instead of misreading it; FILTER and SORT take "_xlfn._xlws.", and a spill reference A1#
// is written _xlfn.ANCHORARRAY(A1). The model keeps formulas as a person writes them; these two
// translate at the form's border. Names the engine does not know keep whatever prefix they came with, so
// that a workbook's formulas come back out as they went in.
#pragma once

#include <string>
#include <string_view>

namespace torvane::suite {

// "=CONCAT(A1,B1)" as the form writes it: "=_xlfn.CONCAT(A1,B1)". A formula that cannot be read is kept.
[[nodiscard]] std::string FormulaForFile(std::string_view formula);
// "_xlfn.CONCAT(A1,B1)" as the model keeps it: "CONCAT(A1,B1)".
[[nodiscard]] std::string FormulaFromFile(std::string_view formula);

}  // namespace torvane::suite
