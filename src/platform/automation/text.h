// Text functions as the automation run time has them. Trimming removes blanks (U+0020) only; upper-casing and
// case-insensitive comparison follow Unicode (ICU), so "straße" and "STRASSE" compare equal after UCase.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Comparison without regard to letter case (Unicode simple case folding, one code point for one).
bool EqualsNoCase(std::string_view a, std::string_view b);
// Byte offset of the first occurrence of needle in text without regard to case, or npos.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
// Every occurrence of find, in any letter case, replaced by replacement.
std::string ReplaceNoCase(std::string_view text, std::string_view find, std::string_view replacement);

// True when every byte is ASCII; lets the hot paths skip ICU.
bool IsAscii(std::string_view text);

}  // namespace torvane
