#include "suite/sheet/model/number_text.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace torvane::suite {

std::string ShortestNumberText(double number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string GeneralNumberText(double number) {
    // %G writes exponents with a sign and at least two digits, as spreadsheets show them (1E+20, 1E-07).
    return number == 0 ? "0" : fmt::format("{:.15G}", number);
}

std::optional<double> ParseNumberText(std::string_view text) {
    // from_chars takes no plus sign, which other writers put before exponents only, so one in front is ours
    // to skip.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

}  // namespace torvane::suite
