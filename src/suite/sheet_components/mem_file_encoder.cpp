#include "suite/sheet_components/mem_file_encoder.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/automation/com_error.h"
#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kPrefix = "ENCODE_";

[[noreturn]] void NoEncoding(std::string_view text) {
    RaiseError(errc::kInvalidCall, TranslatedText("不是工作簿属性值的编码：{0}", text));
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsUnreserved(static_cast<unsigned char>(c)))
            out += c;
        else
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return out;
}

std::string PercentDecode(std::string_view encoded, std::string_view whole) {
    std::string text;
    for (size_t at = 0; at < encoded.size(); ++at) {
        if (encoded[at] != '%') {
            if (!IsUnreserved(static_cast<unsigned char>(encoded[at]))) NoEncoding(whole);
            text += encoded[at];
            continue;
        }
        const int high = at + 2 < encoded.size() ? HexDigit(encoded[at + 1]) : -1;
        const int low = high >= 0 ? HexDigit(encoded[at + 2]) : -1;
        if (low < 0) NoEncoding(whole);
        text += static_cast<char>(high * 16 + low);
        at += 2;
    }
    if (!IsValidUtf8(text)) NoEncoding(whole);
    return text;
}

template <class Integer>
Integer ParseInteger(std::string_view digits, std::string_view whole) {
    Integer value{};
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) NoEncoding(whole);
    return value;
}

// yyyy-mm-dd, exactly.
std::optional<Date> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const auto number = [&](size_t from, size_t length) {
        return ParseInteger<int32_t>(text.substr(from, length), text);
    };
    const int32_t year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!Date::IsValidCivil(year, month, day)) return std::nullopt;
    return Date::FromCivil(year, month, day);
}

}  // namespace

std::string EncodePropertyValue(const Variant& value) {
    switch (value.Type()) {
        case VarType::Integer: return fmt::format("I{}", value.IntegerValue());
        case VarType::Long: return fmt::format("L{}", value.LongValue());
        case VarType::Double:
            if (!std::isfinite(value.DoubleValue())) RaiseError(errc::kOverflow);
            return fmt::format("F{}", ShortestNumberText(value.DoubleValue()));
        case VarType::Boolean: return value.BoolValue() ? "BTRUE" : "BFALSE";
        case VarType::Date: {
            const Date date = value.DateValue();
            if (date.Serial() != std::trunc(date.Serial())) return fmt::format("D{}", ShortestNumberText(date.Serial()));
            const CivilDate civil = date.Civil();
            return fmt::format("D{:04}-{:02}-{:02}", civil.year, civil.month, civil.day);
        }
        case VarType::String: return fmt::format("S{}", PercentEncode(value.StringValue()));
        default: RaiseError(errc::kTypeMismatch);
    }
}

Variant DecodePropertyValue(std::string_view text) {
    std::string_view encoded = text.starts_with(kPrefix) ? text.substr(kPrefix.size()) : text;
    if (encoded.empty()) NoEncoding(text);
    const std::string_view payload = encoded.substr(1);
    switch (encoded.front()) {
        case 'I': return ParseInteger<int16_t>(payload, text);
        case 'L': return ParseInteger<int32_t>(payload, text);
        case 'F':
            if (auto number = ParseNumberText(payload)) return *number;
            break;
        case 'B':
            if (payload == "TRUE") return true;
            if (payload == "FALSE") return false;
            break;
        case 'D':
            if (auto date = ParseIsoDate(payload)) return *date;
            if (auto serial = ParseNumberText(payload); serial && *serial >= kMinDateSerial && *serial < kMaxDateSerial + 1)
                return Date(*serial);
            break;
        case 'S': return PercentDecode(payload, text);
        default: break;
    }
    NoEncoding(text);
}

// The value is given back only when the member succeeds: a failing one leaves the caller's as it was.
void MemFileEncoder::Encode(Variant& value) {
    value = TracedCall(progid::kMemFile, "Encode", [&] { return Variant(EncodePropertyValue(value)); }, value);
}

void MemFileEncoder::Decode(Variant& value) {
    value = TracedCall(
        progid::kMemFile, "Decode",
        [&] {
            if (!value.IsString()) RaiseError(errc::kTypeMismatch);
            return DecodePropertyValue(value.StringValue());
        },
        value);
}

}  // namespace torvane::suite
