#include "suite/sheet/model/number_input.h"

#include <cmath>
#include <string>

#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

bool TakeCurrency(std::string_view& text) {
    return TakePrefix(text, "$") || TakePrefix(text, "¥") || TakePrefix(text, "￥");
}

// Digits with thousands separators: the first group of one to three digits, then groups of three.
std::optional<std::string> WithoutSeparators(std::string_view digits) {
    if (digits.find(',') == std::string_view::npos) return std::string(digits);
    const size_t point = digits.find_first_of(".eE");
    const std::string_view whole = digits.substr(0, point);
    std::string plain;
    size_t group = 0;
    bool first = true;
    for (char c : whole) {
        if (c == ',') {
            if ((first && (group == 0 || group > 3)) || (!first && group != 3)) return std::nullopt;
            first = false;
            group = 0;
            continue;
        }
        plain += c;
        ++group;
    }
    if (!first && group != 3) return std::nullopt;
    if (point != std::string_view::npos) plain += digits.substr(point);
    return plain;
}

std::optional<double> PlainNumber(std::string_view text) {
    if (text.empty() || !(IsDigit(text.front()) || (text.front() == '.' && text.size() > 1 && IsDigit(text[1]))))
        return std::nullopt;
    const auto plain = WithoutSeparators(text);
    if (!plain || plain->find(',') != std::string::npos) return std::nullopt;
    return ParseNumberText(*plain);
}

std::optional<NumberInput> Amount(std::string_view text) {
    bool negative = false, currency = false, percent = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = TrimBlanks(text.substr(1, text.size() - 2));
    }
    currency = TakeCurrency(text);
    if (!negative) {
        if (TakePrefix(text, "-"))
            negative = true;
        else
            TakePrefix(text, "+");
    }
    if (!currency) currency = TakeCurrency(text);
    // A minus after the amount, as some ledgers write it: 5- is -5.
    if (!negative && text.size() > 1 && TakeSuffix(text, "-")) negative = true;
    percent = TakeSuffix(text, "%");
    if (percent) text = TrimBlanks(text);
    auto number = PlainNumber(text);
    if (!number) return std::nullopt;
    double value = negative ? -*number : *number;
    if (percent) value /= 100;
    if (!std::isfinite(value)) return std::nullopt;
    return NumberInput{value, percent    ? NumberInputKind::Percent
                              : currency ? NumberInputKind::Currency
                                         : NumberInputKind::Number};
}

// A whole number of at most maxDigits digits at the front of the text.
std::optional<int32_t> TakeWhole(std::string_view& text, size_t maxDigits) {
    size_t length = 0;
    while (length < text.size() && IsDigit(text[length])) ++length;
    if (length == 0 || length > maxDigits) return std::nullopt;
    int32_t value = 0;
    for (size_t i = 0; i < length; ++i) value = value * 10 + (text[i] - '0');
    text.remove_prefix(length);
    return value;
}

// The month that an English name or its first three letters name, in any letter case, at the front of
// the text.
std::optional<int32_t> TakeMonthName(std::string_view& text) {
    static constexpr std::string_view kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    size_t length = 0;
    while (length < text.size() && ((text[length] >= 'A' && text[length] <= 'Z') || (text[length] >= 'a' && text[length] <= 'z')))
        ++length;
    if (length < 3) return std::nullopt;
    std::string word(text.substr(0, length));
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (int32_t month = 0; month < 12; ++month) {
        const std::string_view name = kMonths[month];
        if (word == name || word == name.substr(0, 3) || (word == "SEPT" && month == 8)) {
            text.remove_prefix(length);
            return month + 1;
        }
    }
    return std::nullopt;
}

// A year of four digits, or of two as English dates write it: 00 to 29 are this century's, 30 to 99 the
// last one's.
std::optional<int32_t> TakeYear(std::string_view& text) {
    std::string_view rest = text;
    const auto year = TakeWhole(rest, 4);
    const size_t digits = text.size() - rest.size();
    if (!year || (digits != 2 && digits != 4) || (digits == 4 && *year < 1000)) return std::nullopt;
    text = rest;
    return digits == 2 ? (*year < 30 ? 2000 + *year : 1900 + *year) : *year;
}

std::optional<double> SerialOfDay(int32_t year, int32_t month, int32_t day, DateSystem system) {
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonthOf(year, month)) return std::nullopt;
    return SerialFromCivil(year, month, day, system);
}

// The English forms: 17-May-2024, May 17, 2024, 5/17/2024 (month first, as in the United
// States); a year of two digits as TakeYear reads it.
std::optional<double> TakeEnglishDate(std::string_view& text, DateSystem system) {
    std::string_view rest = text;
    auto separator = [&](bool blank) {
        if (TakePrefix(rest, "-") || TakePrefix(rest, "/")) return true;
        if (!blank || !TakePrefix(rest, " ")) return false;
        while (TakePrefix(rest, " ")) {
        }
        return true;
    };
    std::optional<int32_t> year, month, day;
    if (const auto named = TakeMonthName(rest)) {  // May 17, 2024
        month = named;
        if (!separator(true)) return std::nullopt;
        day = TakeWhole(rest, 2);
        if (!day) return std::nullopt;
        TakePrefix(rest, ",");
        if (!separator(true)) return std::nullopt;
        year = TakeYear(rest);
    } else {
        const auto first = TakeWhole(rest, 2);
        if (!first) return std::nullopt;
        const bool slashes = rest.starts_with('/');
        if (!separator(false)) return std::nullopt;
        if (const auto named = TakeMonthName(rest)) {  // 17-May-2024
            day = first;
            month = named;
        } else if (slashes) {  // 5/17/2024
            month = first;
            day = TakeWhole(rest, 2);
            if (!day || !TakePrefix(rest, "/")) return std::nullopt;
            year = TakeYear(rest);
            if (!year) return std::nullopt;
            const auto serial = SerialOfDay(*year, *month, *day, system);
            if (serial) text = rest;
            return serial;
        } else {
            return std::nullopt;
        }
        if (!separator(false)) return std::nullopt;
        year = TakeYear(rest);
    }
    if (!year) return std::nullopt;
    const auto serial = SerialOfDay(*year, *month, *day, system);
    if (serial) text = rest;
    return serial;
}

// 2024-05-01, 2024/5/1 or 2024年5月1日, or one of the English forms, at the front of the text.
std::optional<double> TakeDate(std::string_view& text, DateSystem system) {
    std::string_view rest = text;
    const auto year = TakeWhole(rest, 4);
    if (!year || *year < 1000) return TakeEnglishDate(text, system);
    std::string_view separator;
    for (std::string_view candidate : {"-", "/", "年"})
        if (TakePrefix(rest, candidate)) separator = candidate;
    if (separator.empty()) return std::nullopt;
    const auto month = TakeWhole(rest, 2);
    if (!month) return std::nullopt;
    if (!TakePrefix(rest, separator == "年" ? "月" : separator)) return std::nullopt;
    const auto day = TakeWhole(rest, 2);
    if (!day) return std::nullopt;
    if (separator == "年" && !TakePrefix(rest, "日")) return std::nullopt;
    const auto serial = SerialOfDay(*year, *month, *day, system);
    if (!serial) return std::nullopt;
    text = rest;
    return serial;
}

// 13:30, 13:30:15, 13:30:15.25, with AM or PM after it: the fraction of a day (more than one past 24:00).
std::optional<double> TakeTime(std::string_view& text) {
    std::string_view rest = text;
    const auto hour = TakeWhole(rest, 4);
    if (!hour || !TakePrefix(rest, ":")) return std::nullopt;
    const auto minute = TakeWhole(rest, 2);
    if (!minute || *minute > 59) return std::nullopt;
    double seconds = 0;
    if (TakePrefix(rest, ":")) {
        const auto second = TakeWhole(rest, 2);
        if (!second || *second > 59) return std::nullopt;
        seconds = *second;
        if (TakePrefix(rest, ".")) {
            double scale = 0.1;
            if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;
            while (!rest.empty() && IsDigit(rest.front())) {
                seconds += (rest.front() - '0') * scale;
                scale /= 10;
                rest.remove_prefix(1);
            }
        }
    }
    int32_t hours = *hour;
    std::string_view afterBlank = TrimBlanks(rest);
    for (std::string_view half : {"AM", "am", "PM", "pm", "A", "a", "P", "p"}) {
        if (afterBlank == half) {
            if (hours < 1 || hours > 12) return std::nullopt;
            const bool pm = half.front() == 'P' || half.front() == 'p';
            hours = hours % 12 + (pm ? 12 : 0);
            rest = {};
            break;
        }
    }
    text = rest;
    return (hours * 3600.0 + *minute * 60.0 + seconds) / 86400.0;
}

}  // namespace

std::optional<NumberInput> ReadNumberInput(std::string_view text, DateSystem system) {
    text = TrimBlanks(text);
    if (text.empty()) return std::nullopt;
    if (auto amount = Amount(text)) return amount;
    std::string_view rest = text;
    if (const auto date = TakeDate(rest, system)) {
        if (rest.empty()) return NumberInput{*date, NumberInputKind::Date};
        rest = TrimBlanks(rest);
        const auto time = TakeTime(rest);
        if (!time || !rest.empty() || *time >= 1) return std::nullopt;
        return NumberInput{*date + *time, NumberInputKind::DateTime};
    }
    rest = text;
    if (const auto time = TakeTime(rest); time && rest.empty()) return NumberInput{*time, NumberInputKind::Time};
    return std::nullopt;
}

}  // namespace torvane::suite
