// A text read as a number the way a spreadsheet reads what is typed into a cell, or what VALUE and the
// arithmetic operators are given: blanks around it, a sign or parentheses for a negative amount, thousands
// separators in groups of three, a minus sign after the amount, a percent sign, a currency sign ($, ¥), an exponent; a
// date (2024-05-01, 2024/5/1, 2024年5月1日), a time of day (13:30, 13:30:15.5, 1:30 PM) or both. What it read tells a
// cell the format to show it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "suite/sheet/model/date_serial.h"

namespace torvane::suite {

enum class NumberInputKind : uint8_t { Number, Percent, Currency, Date, Time, DateTime };

struct NumberInput {
    double value = 0;
    NumberInputKind kind = NumberInputKind::Number;
};

// Empty for a text that is no number.
[[nodiscard]] std::optional<NumberInput> ReadNumberInput(std::string_view text, DateSystem system = DateSystem::k1900);

}  // namespace torvane::suite
