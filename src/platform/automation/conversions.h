// The conversions of the automation run time, with its rules: CLng and CInt round halves to the even
// neighbour, fail with error 13 on text that is no number, 94 on Null and 6 on overflow; Val reads the
// numeric prefix of a text; dates are read from year-month-day texts whatever the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace torvane {

int32_t CLng(const Variant& value);
int16_t CInt(const Variant& value);
double CDbl(const Variant& value);
bool CBool(const Variant& value);
std::string CStr(const Variant& value);
Date CDate(const Variant& value);

// The number at the start of a text: blanks, tabs and line feeds anywhere are skipped, &H and &O prefixes
// are read; "12ab" gives 12, a text without a number gives 0.
double Val(std::string_view text);
inline double Val(const std::string& text) { return Val(std::string_view(text)); }
inline double Val(const char* text) { return Val(std::string_view(text)); }
double Val(const Variant& value);  // Null fails with error 94

inline bool IsNull(const Variant& value) { return value.IsNull(); }
inline bool IsEmpty(const Variant& value) { return value.IsEmpty(); }
inline bool IsArray(const Variant& value) { return value.IsArray(); }
inline bool IsObject(const Variant& value) { return value.IsObject(); }
bool IsNumeric(const Variant& value);
bool IsDate(const Variant& value);

// A whole text read as a number as CDbl reads it (blanks around it allowed, sign, decimals, exponent, &H, &O).
std::optional<double> ParseNumber(std::string_view text);

// Equality as the = operator compares two variants: numbers by value, texts exactly, a numeric text with a
// number by value; Null equals nothing.
bool VarEquals(const Variant& a, const Variant& b);

}  // namespace torvane
