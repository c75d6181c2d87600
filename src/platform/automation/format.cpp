#include "platform/automation/format.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"

namespace torvane {
namespace {

bool IsDateLetter(char c) {
    switch (c) {
        case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
        case 'h': case 'H': case 'n': case 'N': case 's': case 'S': return true;
        default: return false;
    }
}

bool HasDateLetters(std::string_view pattern) {
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '"') quoted = !quoted;
        else if (!quoted && pattern[i] == '\\') ++i;
        else if (!quoted && IsDateLetter(pattern[i])) return true;
    }
    return false;
}

std::string FormatDate(Date date, std::string_view pattern) {
    static constexpr const char* kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                              "August", "September", "October", "November", "December"};
    const auto c = date.Civil();
    const int32_t seconds = date.SecondsOfDay();
    std::string out;
    bool afterHour = false;  // "m" right after an hour means minutes
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        if (ch == '"') {
            const size_t end = pattern.find('"', i + 1);
            out.append(pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1));
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        if (ch == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (!IsDateLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t run = 1;
        while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower) ++run;
        switch (lower) {
            case 'y': out += run >= 3 ? fmt::format("{:04}", c.year) : fmt::format("{:02}", c.year % 100); break;
            case 'm':
                if (afterHour && run <= 2) out += run == 2 ? fmt::format("{:02}", seconds / 60 % 60) : fmt::format("{}", seconds / 60 % 60);
                else if (run >= 4) out += kMonths[c.month - 1];
                else if (run == 3) out += std::string(kMonths[c.month - 1]).substr(0, 3);
                else out += run == 2 ? fmt::format("{:02}", c.month) : fmt::format("{}", c.month);
                break;
            case 'd': out += run >= 2 ? fmt::format("{:02}", c.day) : fmt::format("{}", c.day); break;
            case 'h': out += run >= 2 ? fmt::format("{:02}", seconds / 3600) : fmt::format("{}", seconds / 3600); break;
            case 'n': out += run >= 2 ? fmt::format("{:02}", seconds / 60 % 60) : fmt::format("{}", seconds / 60 % 60); break;
            case 's': out += run >= 2 ? fmt::format("{:02}", seconds % 60) : fmt::format("{}", seconds % 60); break;
        }
        afterHour = lower == 'h';
        i += run;
    }
    return out;
}

// "0", "00", "0.00", "#,##0.00": minimum integer digits from the zeros before the point, decimals from the
// characters after it, thousands separators when the pattern has a comma.
std::string FormatNumber(double value, std::string_view pattern) {
    const size_t point = pattern.find('.');
    const std::string_view integerPart = pattern.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    size_t decimals = 0;
    for (char c : fraction) decimals += (c == '0' || c == '#') ? 1 : 0;
    size_t minDigits = 0;
    for (char c : integerPart) minDigits += c == '0' ? 1 : 0;
    const bool grouped = integerPart.find(',') != std::string_view::npos;
    std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string rest = digits.find('.') == std::string::npos ? std::string() : digits.substr(digits.find('.'));
    if (whole == "0" && minDigits == 0) whole.clear();
    while (whole.size() < minDigits) whole.insert(whole.begin(), '0');
    if (grouped)
        for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3) whole.insert(static_cast<size_t>(k), ",");
    const bool negative = value < 0 && (whole + rest).find_first_not_of("0.,") != std::string::npos;
    return (negative ? "-" : "") + whole + rest;
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
    if (value.IsNull() || value.IsEmpty()) return {};
    if (pattern.empty()) return CStr(value);
    if (HasDateLetters(pattern)) return FormatDate(CDate(value), pattern);
    return FormatNumber(CDbl(value), pattern);
}

}  // namespace torvane
