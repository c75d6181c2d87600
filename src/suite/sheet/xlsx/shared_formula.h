// Excel writes a block of like formulas once, on its first cell, and lets the others share it: each of
// them has the formula with its relative references moved by the distance from that first cell. Reading
// such a workbook gives every cell its own formula.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite {

// The formula ("=A1+$B$1") with its relative references moved by rows and columns ("=A2+$B$1" for one row
// down); a reference moved off the sheet becomes #REF!. Empty for a formula that cannot be read.
[[nodiscard]] std::optional<std::string> ShiftFormula(std::string_view formula, int32_t rows, int32_t columns);

}  // namespace torvane::suite
