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

// 2024-05-01, 2024/5/1 or 2024年5月1日, at the front of the text.
std::optional<double> TakeDate(std::string_view& text, DateSystem system) {
    std::string_view rest = text;
    const auto year = TakeWhole(rest, 4);
    if (!year || *year < 1000) return std::nullopt;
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
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonthOf(*year, *month)) return std::nullopt;
    const auto serial = SerialFromCivil(*year, *month, *day, system);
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
