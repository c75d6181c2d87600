// The shape of a formula: its tokens with each relative cell reference written as its distance from the cell
// that holds the formula. The cells of a block of copied formulas (=SUM(A1:B1), =SUM(A2:B2), ...) share a
// shape, so that the engine parses the block's formula once and keeps one tree for all of them, as the
// current form's shared formulas do. Two formulas of one shape at two cells mean the same once moved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "suite/sheet/model/cell_ref.h"

namespace torvane::suite {

// Empty for a formula that cannot be cut into tokens.
[[nodiscard]] std::optional<std::string> FormulaShape(std::string_view formula, CellRef at);

}  // namespace torvane::suite
