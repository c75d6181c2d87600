// How formulas take values as numbers, texts and truth values, and how they compare them, as spreadsheets
// do: an empty cell is 0, "" or FALSE; a text is a number when it reads as one typed into a cell would
// ("1,234.5", "50%", "2024-05-01"); TRUE counts as 1; texts compare in the spreadsheet's collation, without regard to case, and numbers come
// before texts, texts before Booleans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "suite/sheet/model/date_serial.h"

namespace torvane::suite {

// Each conversion gives its value, or the error value (non-zero code) that stands instead.
struct NumberOrError {
    double value = 0;
    int32_t error = 0;
};
struct TextOrError {
    std::string value;
    int32_t error = 0;
};
struct BooleanOrError {
    bool value = false;
    int32_t error = 0;
};

[[nodiscard]] NumberOrError AsNumber(const Variant& value, DateSystem system = DateSystem::k1900);
[[nodiscard]] TextOrError AsText(const Variant& value);
[[nodiscard]] BooleanOrError AsBoolean(const Variant& value);
// Whether two numbers are equal to the 15 significant digits that spreadsheets keep, so that 0.1+0.2 equals
// 0.3; zero equals only zero.
[[nodiscard]] bool ApproxEqual(double a, double b);
// Below zero, zero or above zero, numbers equal by ApproxEqual giving zero.
[[nodiscard]] int CompareNumbers(double a, double b);
// Below zero, zero or above zero; neither value may be an error.
[[nodiscard]] int CompareValues(const Variant& a, const Variant& b);
// Texts in the order of CompareValues: the spreadsheet's collation (text_collation.h).
[[nodiscard]] int CompareTexts(std::string_view a, std::string_view b);
// A finite result, or #NUM!.
[[nodiscard]] Variant NumberResult(double number);

}  // namespace torvane::suite
