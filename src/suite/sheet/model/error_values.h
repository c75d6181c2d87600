// The error values of a spreadsheet cell (#DIV/0!, #REF!, ...) with the numbers that automation callers see
// in an error Variant, and their texts both ways, as the formula engine and the two content forms need them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/automation/variant.h"

namespace torvane::suite {

namespace cell_error {
inline constexpr int32_t kNull = 2000;
inline constexpr int32_t kDiv0 = 2007;
inline constexpr int32_t kValue = 2015;
inline constexpr int32_t kRef = 2023;
inline constexpr int32_t kName = 2029;
inline constexpr int32_t kNum = 2036;
inline constexpr int32_t kNA = 2042;
// Of the newer dynamic arrays: a result that has no room to spill into, and an array left empty.
inline constexpr int32_t kSpill = 2045;
inline constexpr int32_t kCalc = 2050;
}  // namespace cell_error

// "#DIV/0!" for 2007; empty for a number that is no spreadsheet error.
[[nodiscard]] std::string_view ErrorValueText(int32_t code);
// 2007 for "#DIV/0!" (in any letter case); empty for a text that is no error value.
[[nodiscard]] std::optional<int32_t> ErrorValueCode(std::string_view text);
[[nodiscard]] bool IsErrorValueCode(int32_t code);

inline Variant ErrorValue(int32_t code) { return Variant::Error(code); }

}  // namespace torvane::suite
