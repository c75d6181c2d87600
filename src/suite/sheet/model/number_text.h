// Numbers as text both ways, exactly: the shortest text that reads back as the same double, as the current
// workbook form and the property encoder write them, and the strict reading of such a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite {

// "1200", "0.1", "-0", "1e+300".
[[nodiscard]] std::string ShortestNumberText(double number);
// A number as a cell shows it in the general format and as formulas join it to texts: at most 15
// significant digits, "0.3" for 0.1+0.2, "1E+20" for large numbers.
[[nodiscard]] std::string GeneralNumberText(double number);
// The whole text as a finite number ("1200", "1.5E-3", " 7" is refused); empty for anything else.
[[nodiscard]] std::optional<double> ParseNumberText(std::string_view text);

}  // namespace torvane::suite
