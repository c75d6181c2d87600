#include "platform/automation/conversions.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "platform/automation/text.h"

namespace torvane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// &H1F or &O17, as far as digits of the radix go; four digits or fewer read as a 16-bit value, as the run time
// does (&HFFFF is -1).
std::optional<double> ParseRadix(std::string_view text, size_t& i, bool requireAll) {
    if (i + 1 >= text.size() || text[i] != '&') return std::nullopt;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    const int radix = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (radix == 0) return std::nullopt;
    size_t k = i + 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; k < text.size(); ++k) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
        int digit = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
        if (digit >= radix) break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return std::nullopt;
        ++digits;
    }
    if (digits == 0 || (requireAll && k != text.size())) return std::nullopt;
    i = k;
    const bool small = radix == 16 ? digits <= 4 : value <= 0xFFFF;
    if (small) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Sign, digits, one decimal point, an exponent with E or D; returns the characters taken (0 when no digit).
size_t ScanDecimal(std::string_view text, size_t start, double& out) {
    size_t i = start;
    std::string literal;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) literal += text[i++];
    bool anyDigit = false;
    while (i < text.size() && IsDigit(text[i])) literal += text[i++], anyDigit = true;
    if (i < text.size() && text[i] == '.') {
        literal += text[i++];
        while (i < text.size() && IsDigit(text[i])) literal += text[i++], anyDigit = true;
    }
    if (!anyDigit) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
        if (k < text.size() && IsDigit(text[k])) {
            while (k < text.size() && IsDigit(text[k])) exponent += text[k++];
            literal += exponent;
            i = k;
        }
    }
    out = std::strtod(literal.c_str(), nullptr);
    return i - start;
}

[[noreturn]] void TypeMismatch() { RaiseError(errc::kTypeMismatch); }

double RoundHalfEven(double value) {
    // Whole numbers, the common case, need no change of the rounding mode, which costs more than the rest.
    if (value == std::trunc(value)) return value;
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    return rounded;
}

std::string DoubleText(double value) {
    if (value == 0) return "0";
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return fmt::format("{}", static_cast<int64_t>(value));
    std::string text = fmt::format("{:.15G}", value);
    // fmt writes "1E+20" and "1E-05" as the run time does; only a needless "+0" padding differs by platform.
    return text;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    const std::string_view body = text.substr(i, end - i);
    if (body.empty()) return std::nullopt;
    size_t k = 0;
    if (auto radix = ParseRadix(body, k, true)) return radix;
    double value = 0;
    const size_t taken = ScanDecimal(body, 0, value);
    if (taken == 0 || taken != body.size()) return std::nullopt;
    return value;
}

double Val(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
    size_t i = 0;
    if (auto radix = ParseRadix(compact, i, false)) return *radix;
    double value = 0;
    return ScanDecimal(compact, 0, value) == 0 ? 0.0 : value;
}

double Val(const Variant& value) {
    if (value.IsNull()) RaiseError(errc::kInvalidUseOfNull);
    if (value.IsNumeric()) return CDbl(value);
    return Val(CStr(value));
}

double CDbl(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return 0;
        case VarType::Null: RaiseError(errc::kInvalidUseOfNull);
        case VarType::Integer: return value.IntegerValue();
        case VarType::Long: return value.LongValue();
        case VarType::Double: return value.DoubleValue();
        case VarType::Boolean: return value.BoolValue() ? -1 : 0;
        case VarType::Date: return value.DateValue().Serial();
        case VarType::String: {
            if (auto number = ParseNumber(value.StringValue())) return *number;
            TypeMismatch();
        }
        default: TypeMismatch();
    }
}

int32_t CLng(const Variant& value) {
    const double rounded = RoundHalfEven(CDbl(value));
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) RaiseError(errc::kOverflow);
    return static_cast<int32_t>(rounded);
}

int16_t CInt(const Variant& value) {
    const double rounded = RoundHalfEven(CDbl(value));
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) RaiseError(errc::kOverflow);
    return static_cast<int16_t>(rounded);
}

bool CBool(const Variant& value) {
    if (value.Type() == VarType::String) {
        const auto& text = value.StringValue();
        if (EqualsNoCase(Trim(text), "True")) return true;
        if (EqualsNoCase(Trim(text), "False")) return false;
    }
    return CDbl(value) != 0;
}

std::string CStr(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return {};
        case VarType::Null: RaiseError(errc::kInvalidUseOfNull);
        case VarType::Integer: return std::to_string(value.IntegerValue());
        case VarType::Long: return std::to_string(value.LongValue());
        case VarType::Double: return DoubleText(value.DoubleValue());
        case VarType::Boolean: return value.BoolValue() ? "True" : "False";
        case VarType::Date: return DateText(value.DateValue());
        case VarType::String: return value.StringValue();
        case VarType::Error: return fmt::format("Error {}", value.ErrorCode());
        default: TypeMismatch();
    }
}

Date CDate(const Variant& value) {
    switch (value.Type()) {
        case VarType::Date: return value.DateValue();
        case VarType::Null: RaiseError(errc::kInvalidUseOfNull);
        case VarType::String: {
            if (auto date = ParseDateText(Trim(value.StringValue()))) return *date;
            if (auto number = ParseNumber(value.StringValue())) {
                if (*number < kMinDateSerial || *number >= kMaxDateSerial + 1) RaiseError(errc::kOverflow);
                return Date(*number);
            }
            TypeMismatch();
        }
        default: {
            const double serial = CDbl(value);
            if (serial < kMinDateSerial || serial >= kMaxDateSerial + 1) RaiseError(errc::kOverflow);
            return Date(serial);
        }
    }
}

bool IsNumeric(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Boolean: return true;
        case VarType::String: return ParseNumber(value.StringValue()).has_value();
        default: return false;
    }
}

bool IsDate(const Variant& value) {
    if (value.Type() == VarType::Date) return true;
    if (value.Type() == VarType::String) return ParseDateText(Trim(value.StringValue())).has_value();
    return false;
}

bool VarEquals(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return false;
    const auto numeric = [](const Variant& v) {
        return v.IsNumeric() || v.Type() == VarType::Date || v.IsEmpty();
    };
    if (a.IsString() && b.IsString()) return a.StringValue() == b.StringValue();
    if (a.IsEmpty() && b.IsString()) return b.StringValue().empty();
    if (b.IsEmpty() && a.IsString()) return a.StringValue().empty();
    if (numeric(a) && numeric(b)) return CDbl(a) == CDbl(b);
    if (numeric(a) && b.IsString()) {
        auto number = ParseNumber(b.StringValue());
        return number && *number == CDbl(a);
    }
    if (numeric(b) && a.IsString()) {
        auto number = ParseNumber(a.StringValue());
        return number && *number == CDbl(b);
    }
    return a == b;
}

}  // namespace torvane
