// The order of texts in comparisons, criteria, lookups and sorting: the spreadsheet's collation, in which
// letter case does not count but accents do (a < ä < b), punctuation comes before digits and digits before
// letters, and other scripts follow as the Unicode collation orders them, as LibreOffice orders text.
#pragma once

#include <string_view>

namespace torvane::suite {

// Below zero, zero or above zero.
[[nodiscard]] int CollateTexts(std::string_view a, std::string_view b);

}  // namespace torvane::suite
