#include "suite/sheet/model/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace torvane::suite {
namespace {

enum class Part : uint8_t {
    Literal,
    Digit,  // 0, # or ?
    Point,
    Comma,  // thousands separator, or a scale of 1,000 after the last digit
    Percent,
    Exponent,  // E+ or E-
    Slash,     // of a fraction
    Text,      // @
    General,
    Year,
    Month,
    MonthName,
    Day,
    DayName,
    Hour,
    Minute,
    Second,
    Subsecond,  // .0, .00, .000 after seconds
    AmPm,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
};

struct Token {
    Part part = Part::Literal;
    char digit = '0';   // Digit: '0', '#' or '?'
    int32_t width = 0;  // Year 2 or 4; Month 1 or 2; MonthName 3, 4 or 5; Day 1 or 2; DayName 3 or 4; Hour,
                        // Minute, Second 1 or 2; Subsecond its digits; Elapsed its letters
    bool plus = false;  // Exponent: E+ shows the sign of positive exponents too
    std::string text;   // Literal; AmPm: the two forms, "AM" and "PM"
};

Token Of(Part part, int32_t width = 0) { return Token{part, '0', width, false, {}}; }
Token DigitOf(char digit) { return Token{Part::Digit, digit, 0, false, {}}; }

enum class Op : uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct Condition {
    Op op = Op::Less;
    double value = 0;
    [[nodiscard]] bool Holds(double number) const {
        switch (op) {
            case Op::Less: return number < value;
            case Op::LessEqual: return number <= value;
            case Op::Greater: return number > value;
            case Op::GreaterEqual: return number >= value;
            case Op::Equal: return number == value;
            case Op::NotEqual: return number != value;
        }
        return false;
    }
};

struct Section {
    std::vector<Token> tokens;
    std::optional<Condition> condition;
    bool date = false;     // holds date or time parts
    bool elapsed = false;  // [h], [m] or [s]
    bool text = false;     // holds @
};

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character (all its bytes) at the front of the text.
std::string_view TakeCharacter(std::string_view& text) {
    size_t length = 1;
    while (length < text.size() && IsContinuation(text[length])) ++length;
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    return character;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

void AddLiteral(std::vector<Token>& tokens, std::string_view text) {
    if (!tokens.empty() && tokens.back().part == Part::Literal) {
        tokens.back().text += text;
        return;
    }
    tokens.push_back(Token{Part::Literal, '0', 0, false, std::string(text)});
}

bool IsDatePart(Part part) {
    switch (part) {
        case Part::Year:
        case Part::Month:
        case Part::MonthName:
        case Part::Day:
        case Part::DayName:
        case Part::Hour:
        case Part::Minute:
        case Part::Second:
        case Part::Subsecond:
        case Part::AmPm:
        case Part::ElapsedHours:
        case Part::ElapsedMinutes:
        case Part::ElapsedSeconds: return true;
        default: return false;
    }
}

std::optional<Condition> ParseCondition(std::string_view text) {
    static constexpr std::pair<std::string_view, Op> kOps[] = {
        {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"<>", Op::NotEqual},
        {"<", Op::Less},       {">", Op::Greater},       {"=", Op::Equal},
    };
    for (const auto& [prefix, op] : kOps) {
        if (!text.starts_with(prefix)) continue;
        const std::string number(text.substr(prefix.size()));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size()) return std::nullopt;
        return Condition{op, value};
    }
    return std::nullopt;
}

// One section of a code into its tokens; false for what cannot be read.
bool ParseSection(std::string_view code, Section& section) {
    auto& tokens = section.tokens;
    while (!code.empty()) {
        const char c = code.front();
        if (c == '"') {
            const size_t close = code.find('"', 1);
            if (close == std::string_view::npos) return false;
            AddLiteral(tokens, code.substr(1, close - 1));
            code.remove_prefix(close + 1);
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            code.remove_prefix(1);
            if (code.empty()) return false;
            const std::string_view next = TakeCharacter(code);
            if (c == '\\')
                AddLiteral(tokens, next);
            else if (c == '_')
                AddLiteral(tokens, " ");
            continue;
        }
        if (c == '[') {
            const size_t close = code.find(']');
            if (close == std::string_view::npos) return false;
            const std::string_view inside = code.substr(1, close - 1);
            code.remove_prefix(close + 1);
            if (!inside.empty() && (inside.front() == '<' || inside.front() == '>' || inside.front() == '=')) {
                section.condition = ParseCondition(inside);
                if (!section.condition) return false;
            } else if (!inside.empty() && inside.find_first_not_of(inside.front()) == std::string_view::npos &&
                       std::string_view("hHmMsS").find(inside.front()) != std::string_view::npos) {
                const char letter = Lower(inside.front());
                tokens.push_back(Of(letter == 'h'   ? Part::ElapsedHours
                                    : letter == 'm' ? Part::ElapsedMinutes
                                                    : Part::ElapsedSeconds,
                                    int32_t(inside.size())));
                section.elapsed = true;
            } else if (inside.starts_with("$")) {
                // A currency with its locale, [$¥-804]: the symbol is shown.
                AddLiteral(tokens, inside.substr(1, inside.find('-') == std::string_view::npos ? inside.size() - 1
                                                                                               : inside.find('-') - 1));
            }
            // Colours, [DBNum1] and other locale marks change nothing that a text shows.
            continue;
        }
        if (StartsNoCase(code, "General")) {
            tokens.push_back(Of(Part::General));
            code.remove_prefix(7);
            continue;
        }
        if (StartsNoCase(code, "AM/PM") || StartsNoCase(code, "A/P")) {
            const size_t length = StartsNoCase(code, "AM/PM") ? 5 : 3;
            const std::string_view written = code.substr(0, length);
            const size_t slash = written.find('/');
            tokens.push_back(
                Token{Part::AmPm, '0', 0, false,
                      std::string(written.substr(0, slash)) + "/" + std::string(written.substr(slash + 1))});
            code.remove_prefix(length);
            continue;
        }
        if (code.starts_with("上午/下午")) {
            tokens.push_back(Token{Part::AmPm, '0', 0, false, "上午/下午"});
            code.remove_prefix(std::string_view("上午/下午").size());
            continue;
        }
        if ((c == 'E' || c == 'e') && code.size() > 1 && (code[1] == '+' || code[1] == '-')) {
            tokens.push_back(Token{Part::Exponent, '0', 0, code[1] == '+', {}});
            code.remove_prefix(2);
            continue;
        }
        const char lower = Lower(c);
        if (std::string_view("ymdhsa").find(lower) != std::string_view::npos) {
            size_t run = 1;
            while (run < code.size() && Lower(code[run]) == lower) ++run;
            const auto width = static_cast<int32_t>(run);
            switch (lower) {
                case 'y': tokens.push_back(Of(Part::Year, width <= 2 ? 2 : 4)); break;
                case 'm':
                    tokens.push_back(width <= 2 ? Of(Part::Month, width) : Of(Part::MonthName, std::min(width, 5)));
                    break;
                case 'd':
                    tokens.push_back(width <= 2 ? Of(Part::Day, width) : Of(Part::DayName, std::min(width, 4)));
                    break;
                case 'h': tokens.push_back(Of(Part::Hour, std::min(width, 2))); break;
                case 's': tokens.push_back(Of(Part::Second, std::min(width, 2))); break;
                default:  // aaa and aaaa name the day of the week
                    if (width >= 3)
                        tokens.push_back(Of(Part::DayName, std::min(width, 4)));
                    else
                        AddLiteral(tokens, code.substr(0, run));
                    break;
            }
            code.remove_prefix(run);
            continue;
        }
        switch (c) {
            case '0':
            case '#':
            case '?': tokens.push_back(DigitOf(c)); break;
            case '.': tokens.push_back(Of(Part::Point)); break;
            case ',': tokens.push_back(Of(Part::Comma)); break;
            case '%': tokens.push_back(Of(Part::Percent)); break;
            case '/': tokens.push_back(Of(Part::Slash)); break;
            case '@':
                tokens.push_back(Of(Part::Text));
                section.text = true;
                break;
            default: AddLiteral(tokens, TakeCharacter(code)); continue;
        }
        code.remove_prefix(1);
    }
    for (const Token& token : tokens) section.date = section.date || IsDatePart(token.part);
    if (!section.date) return true;
    // In a date: m after hours or before seconds counts minutes; a point and zeros after seconds count
    // parts of a second; other digits and signs are shown as they are.
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token token = tokens[i];
        if (token.part == Part::Month) {
            auto previous =
                std::find_if(resolved.rbegin(), resolved.rend(), [](const Token& t) { return IsDatePart(t.part); });
            auto next = std::find_if(tokens.begin() + long(i) + 1, tokens.end(),
                                     [](const Token& t) { return IsDatePart(t.part); });
            const bool afterHours =
                previous != resolved.rend() && (previous->part == Part::Hour || previous->part == Part::ElapsedHours);
            const bool beforeSeconds =
                next != tokens.end() && (next->part == Part::Second || next->part == Part::ElapsedSeconds);
            if (afterHours || beforeSeconds) token.part = Part::Minute;
        }
        if (token.part == Part::Point && !resolved.empty() &&
            (resolved.back().part == Part::Second || resolved.back().part == Part::ElapsedSeconds)) {
            int32_t digits = 0;
            while (i + 1 < tokens.size() && tokens[i + 1].part == Part::Digit && tokens[i + 1].digit == '0')
                ++digits, ++i;
            if (digits > 0) {
                resolved.push_back(Of(Part::Subsecond, std::min(digits, 3)));
                continue;
            }
        }
        switch (token.part) {
            case Part::Digit: AddLiteral(resolved, std::string(1, token.digit)); continue;
            case Part::Point: AddLiteral(resolved, "."); continue;
            case Part::Comma: AddLiteral(resolved, ","); continue;
            case Part::Percent: AddLiteral(resolved, "%"); continue;
            case Part::Slash: AddLiteral(resolved, "/"); continue;
            case Part::Literal: AddLiteral(resolved, token.text); continue;
            default: resolved.push_back(token);
        }
    }
    tokens = std::move(resolved);
    return true;
}

// Splits a code at the semicolons outside quotes and brackets.
std::optional<std::vector<std::string_view>> SplitSections(std::string_view code) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (c == ';' && !bracket) {
            sections.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quoted) return std::nullopt;
    sections.push_back(code.substr(start));
    if (sections.size() > 4) return std::nullopt;
    return sections;
}

// A number's decimal digits, at most 15 significant ones as spreadsheets keep them: value = 0.digits times
// ten to the exponent.
struct Decimal {
    std::string digits;  // without leading or trailing zeros; empty for zero
    int32_t exponent = 0;

    static Decimal Of(double number) {
        Decimal decimal;
        number = std::fabs(number);
        if (number == 0 || !std::isfinite(number)) return decimal;
        const std::string text = fmt::format("{:.14e}", number);  // d.dddddddddddddde±XX
        const size_t e = text.find('e');
        decimal.digits = text.substr(0, 1) + text.substr(2, e - 2);
        decimal.exponent = std::atoi(text.c_str() + e + 1) + 1;
        decimal.Trim();
        return decimal;
    }

    void Trim() {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        size_t leading = 0;
        while (leading < digits.size() && digits[leading] == '0') ++leading;
        digits.erase(0, leading);
        exponent -= static_cast<int32_t>(leading);
        if (digits.empty()) exponent = 0;
    }

    // Rounded (halves away from zero) to that many places after the decimal point.
    void RoundToPlaces(int32_t places) { RoundToDigits(exponent + places); }

    // Rounded to count significant digits.
    void RoundToDigits(int32_t count) {
        if (count < 0) {
            digits.clear();
            exponent = 0;
            return;
        }
        if (static_cast<size_t>(count) >= digits.size()) return;
        const bool up = digits[size_t(count)] >= '5';
        digits.resize(size_t(count));
        if (up) {
            size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
        Trim();
    }

    [[nodiscard]] bool IsZero() const { return digits.empty(); }
    // The digits of the integer part; empty for less than one.
    [[nodiscard]] std::string Integer() const {
        if (exponent <= 0) return {};
        std::string whole = digits.substr(0, std::min(digits.size(), size_t(exponent)));
        whole.append(size_t(exponent) - whole.size(), '0');
        return whole;
    }
    // The first count digits after the decimal point.
    [[nodiscard]] std::string Fraction(int32_t count) const {
        std::string fraction;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t at = exponent + i;
            fraction += at >= 0 && at < int32_t(digits.size()) ? digits[size_t(at)] : '0';
        }
        return fraction;
    }
};

std::string GeneralText(double number) {
    if (number == 0) return "0";
    const std::string sign = number < 0 ? "-" : "";
    Decimal decimal = Decimal::Of(number);
    if (decimal.exponent > 16) {
        decimal.RoundToDigits(15);
        std::string mantissa = decimal.digits;
        mantissa.resize(15, '0');
        const int32_t exponent = decimal.exponent - 1;
        return fmt::format("{}{}.{}E{}{:02}", sign, mantissa.substr(0, 1), mantissa.substr(1), exponent < 0 ? '-' : '+',
                           std::abs(exponent));
    }
    // Written out in full, with no more than twenty places after the point.
    decimal.RoundToPlaces(20);
    if (decimal.IsZero()) return "0";
    std::string whole = decimal.Integer();
    const auto places = static_cast<int32_t>(decimal.digits.size()) - decimal.exponent;
    std::string text = sign + (whole.empty() ? "0" : whole);
    if (places > 0) text += "." + decimal.Fraction(places);
    return text;
}

// The integer digits spread over the placeholders from the right; the leftmost takes what is left over.
// Each placeholder's share of the output, with thousands separators where grouping asks for them.
std::vector<std::string> SpreadInteger(const std::vector<char>& placeholders, const std::string& digits,
                                       bool grouping) {
    std::vector<std::string> shares(placeholders.size());
    const size_t count = placeholders.size();
    size_t position = 0;  // digits placed, from the right
    auto separator = [&](size_t fromRight) { return grouping && fromRight > 0 && fromRight % 3 == 0; };
    for (size_t k = 0; k < count; ++k) {
        const size_t index = count - 1 - k;
        std::string share;
        auto place = [&](char digit) {
            if (separator(position)) share.insert(0, ",");
            share.insert(0, 1, digit);
            ++position;
        };
        if (position < digits.size()) {
            if (index == 0) {
                while (position < digits.size()) place(digits[digits.size() - 1 - position]);
            } else {
                place(digits[digits.size() - 1 - position]);
            }
        } else if (placeholders[index] == '0') {
            place('0');
        } else if (placeholders[index] == '?') {
            share = " ";
        }
        shares[index] = std::move(share);
    }
    return shares;
}

class Renderer {
public:
    Renderer(const Section& section, DateSystem system) : section_(section), system_(system) {}

    std::optional<std::string> Number(double number, bool showSign) {
        if (section_.date) return Date(number, showSign);
        const auto& tokens = section_.tokens;
        if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.part == Part::General; }))
            return GeneralSection(number, showSign);
        int32_t percent = 0;
        for (const Token& t : tokens) percent += t.part == Part::Percent;
        double value = number * std::pow(100.0, percent);
        value /= std::pow(1000.0, ScaleCommas());
        if (FractionSlash()) return Fraction(value, showSign);
        if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.part == Part::Exponent; }))
            return Scientific(value, showSign);
        return Fixed(value, showSign);
    }

    std::string Text(const std::string& text) const {
        std::string out;
        for (const Token& token : section_.tokens) {
            if (token.part == Part::Text)
                out += text;
            else if (token.part == Part::Literal)
                out += token.text;
        }
        return out;
    }

private:
    // Commas right after the last digit of the integer part divide by a thousand each.
    int32_t ScaleCommas() const {
        const auto& tokens = section_.tokens;
        int32_t commas = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].part != Part::Comma) continue;
            const bool afterDigit = i > 0 && (tokens[i - 1].part == Part::Digit || tokens[i - 1].part == Part::Comma);
            auto next = std::find_if(tokens.begin() + long(i) + 1, tokens.end(),
                                     [](const Token& t) { return t.part != Part::Comma; });
            const bool beforeDigit = next != tokens.end() && next->part == Part::Digit;
            if (afterDigit && !beforeDigit) ++commas;
        }
        return commas;
    }

    bool Grouping(size_t end) const {
        const auto& tokens = section_.tokens;
        for (size_t i = 1; i + 1 < end; ++i)
            if (tokens[i].part == Part::Comma && tokens[i - 1].part == Part::Digit && tokens[i + 1].part == Part::Digit)
                return true;
        return false;
    }

    std::optional<size_t> FractionSlash() const {
        const auto& tokens = section_.tokens;
        for (size_t i = 1; i + 1 < tokens.size(); ++i)
            if (tokens[i].part == Part::Slash && tokens[i - 1].part == Part::Digit &&
                (tokens[i + 1].part == Part::Digit ||
                 (tokens[i + 1].part == Part::Literal &&
                  std::isdigit(static_cast<unsigned char>(tokens[i + 1].text[0])))))
                return i;
        return std::nullopt;
    }

    static std::string Sign(bool negative) { return negative ? "-" : ""; }

    std::optional<std::string> GeneralSection(double number, bool showSign) const {
        std::string out;
        for (const Token& token : section_.tokens) {
            if (token.part == Part::General)
                out += GeneralText(showSign ? number : std::fabs(number));
            else if (token.part == Part::Literal)
                out += token.text;
        }
        return out;
    }

    std::optional<std::string> Fixed(double value, bool showSign) const {
        const auto& tokens = section_.tokens;
        const auto point =
            std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.part == Part::Point; });
        const size_t pointAt = size_t(point - tokens.begin());
        std::vector<char> integerPlaces;
        std::vector<char> decimalPlaces;
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].part == Part::Digit) (i < pointAt ? integerPlaces : decimalPlaces).push_back(tokens[i].digit);
        Decimal decimal = Decimal::Of(value);
        decimal.RoundToPlaces(static_cast<int32_t>(decimalPlaces.size()));
        const bool negative = showSign && value < 0 && !decimal.IsZero();
        const std::vector<std::string> integer = SpreadInteger(integerPlaces, decimal.Integer(), Grouping(pointAt));
        // Decimal digits from the left; trailing zeros give way to nothing (#) or a blank (?).
        const std::string fraction = decimal.Fraction(static_cast<int32_t>(decimalPlaces.size()));
        std::vector<std::string> decimals(decimalPlaces.size());
        bool trailing = true;
        for (size_t k = decimalPlaces.size(); k-- > 0;) {
            const char digit = fraction[k];
            if (trailing && digit == '0' && decimalPlaces[k] != '0') {
                decimals[k] = decimalPlaces[k] == '?' ? " " : "";
                continue;
            }
            trailing = false;
            decimals[k] = std::string(1, digit);
        }
        const bool pointShown = decimalPlaces.empty() || std::any_of(decimals.begin(), decimals.end(),
                                                                     [](const std::string& d) { return !d.empty(); });
        std::string out = Sign(negative);
        size_t integerIndex = 0, decimalIndex = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            switch (token.part) {
                case Part::Digit: out += i < pointAt ? integer[integerIndex++] : decimals[decimalIndex++]; break;
                case Part::Point:
                    if (i != pointAt) break;
                    // Without any integer placeholder the integer digits stand before the point.
                    if (integerPlaces.empty()) out += decimal.Integer();
                    if (pointShown) out += '.';
                    break;
                case Part::Percent: out += '%'; break;
                case Part::Literal: out += token.text; break;
                case Part::Slash: out += '/'; break;
                default: break;
            }
        }
        return out;
    }

    std::optional<std::string> Scientific(double value, bool showSign) const {
        const auto& tokens = section_.tokens;
        const auto exponentAt =
            size_t(std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.part == Part::Exponent; }) -
                   tokens.begin());
        const auto point = std::find_if(tokens.begin(), tokens.begin() + long(exponentAt),
                                        [](const Token& t) { return t.part == Part::Point; });
        const size_t pointAt = size_t(point - tokens.begin());
        std::vector<char> integerPlaces, decimalPlaces, exponentPlaces;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].part != Part::Digit) continue;
            if (i > exponentAt)
                exponentPlaces.push_back(tokens[i].digit);
            else
                (i < pointAt ? integerPlaces : decimalPlaces).push_back(tokens[i].digit);
        }
        const bool engineering = integerPlaces.size() > 1 &&
                                 std::find(integerPlaces.begin(), integerPlaces.end(), '#') != integerPlaces.end();
        const auto step = engineering ? static_cast<int32_t>(integerPlaces.size()) : 1;
        Decimal decimal = Decimal::Of(value);
        int32_t exponent = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            Decimal rounded = decimal;
            const int32_t magnitude = rounded.IsZero() ? 0 : rounded.exponent - 1;
            exponent = magnitude >= 0 ? magnitude / step * step : -((-magnitude + step - 1) / step) * step;
            const int32_t integerDigits = magnitude - exponent + 1;
            rounded.RoundToDigits(integerDigits + static_cast<int32_t>(decimalPlaces.size()));
            if (rounded.IsZero() || rounded.exponent - 1 == magnitude) {
                decimal = rounded;
                break;
            }
            decimal = rounded;  // rounding carried into a new digit: place it again
        }
        Decimal mantissa = decimal;
        if (!mantissa.IsZero()) mantissa.exponent -= exponent;
        const bool negative = showSign && value < 0 && !decimal.IsZero();
        const std::vector<std::string> integer = SpreadInteger(integerPlaces, mantissa.Integer(), false);
        const std::string fraction = mantissa.Fraction(static_cast<int32_t>(decimalPlaces.size()));
        std::string exponentDigits = std::to_string(std::abs(exponent));
        size_t zeros = std::count(exponentPlaces.begin(), exponentPlaces.end(), '0');
        if (exponentDigits.size() < zeros) exponentDigits.insert(0, zeros - exponentDigits.size(), '0');
        std::string out = Sign(negative);
        size_t integerIndex = 0, decimalIndex = 0;
        bool exponentWritten = false;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            switch (token.part) {
                case Part::Digit:
                    if (i < pointAt && i < exponentAt)
                        out += integer[integerIndex++];
                    else if (i < exponentAt) {
                        const char digit = fraction[decimalIndex];
                        out += token.digit == '0' || digit != '0' ? std::string(1, digit) : std::string();
                        ++decimalIndex;
                    } else if (!exponentWritten) {
                        out += exponentDigits;
                        exponentWritten = true;
                    }
                    break;
                case Part::Point: out += '.'; break;
                case Part::Exponent: out += exponent < 0 ? "E-" : token.plus ? "E+" : "E"; break;
                case Part::Literal: out += token.text; break;
                case Part::Percent: out += '%'; break;
                default: break;
            }
        }
        return out;
    }

    std::optional<std::string> Fraction(double value, bool showSign) const {
        const auto& tokens = section_.tokens;
        const size_t slash = *FractionSlash();
        // Numerator: the digits right before the slash; integer part: digits before those, apart from them.
        size_t numeratorStart = slash;
        while (numeratorStart > 0 && tokens[numeratorStart - 1].part == Part::Digit) --numeratorStart;
        std::vector<char> integerPlaces;
        for (size_t i = 0; i < numeratorStart; ++i)
            if (tokens[i].part == Part::Digit) integerPlaces.push_back(tokens[i].digit);
        std::vector<char> numeratorKinds;
        for (size_t i = numeratorStart; i < slash; ++i) numeratorKinds.push_back(tokens[i].digit);
        size_t denominatorEnd = slash + 1;
        std::optional<int64_t> fixedDenominator;
        std::vector<char> denominatorKinds;
        if (tokens[slash + 1].part == Part::Literal) {
            const std::string& text = tokens[slash + 1].text;
            size_t digits = 0;
            while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
            fixedDenominator = std::max<int64_t>(1, std::atoll(text.substr(0, std::min<size_t>(digits, 9)).c_str()));
        } else {
            while (denominatorEnd < tokens.size() && tokens[denominatorEnd].part == Part::Digit)
                denominatorKinds.push_back(tokens[denominatorEnd++].digit);
        }
        const bool negative = showSign && value < 0;
        double magnitude = std::fabs(value);
        const bool hasInteger = !integerPlaces.empty();
        double whole = hasInteger ? std::floor(magnitude) : 0;
        const double part = magnitude - whole;
        int64_t numerator = 0, denominator = 1;
        if (fixedDenominator) {
            denominator = *fixedDenominator;
            numerator = std::llround(part * double(denominator));
        } else {
            const auto digits = std::min<size_t>(denominatorKinds.size(), 5);
            const int64_t most = int64_t(std::pow(10.0, double(digits))) - 1;
            double best = 2;
            for (int64_t d = 1; d <= std::max<int64_t>(most, 1); ++d) {
                const int64_t n = std::llround(part * double(d));
                const double error = std::fabs(part - double(n) / double(d));
                if (error < best - 1e-15) {
                    best = error;
                    numerator = n;
                    denominator = d;
                }
            }
        }
        if (hasInteger && numerator == denominator && !fixedDenominator) {
            whole += 1;
            numerator = 0;
        }
        std::string out = Sign(negative && (whole != 0 || numerator != 0));
        const std::string wholeDigits = whole == 0 ? std::string() : fmt::format("{:.0f}", whole);
        if (hasInteger && numerator == 0) {
            // No fraction to show: the whole number, and blanks where the fraction would stand.
            std::vector<std::string> integer =
                SpreadInteger(integerPlaces, wholeDigits.empty() ? "0" : wholeDigits, false);
            size_t index = 0;
            for (size_t i = 0; i < tokens.size(); ++i) {
                const Token& token = tokens[i];
                if (i < numeratorStart) {
                    if (token.part == Part::Digit)
                        out += integer[index++];
                    else if (token.part == Part::Literal && index < integerPlaces.size())
                        out += token.text;
                    else if (token.part == Part::Literal)
                        out += std::string(CharacterWidth(token.text), ' ');
                } else if (i < denominatorEnd || (fixedDenominator && i == slash + 1)) {
                    out += token.part == Part::Literal ? std::string(CharacterWidth(token.text), ' ') : " ";
                } else if (token.part == Part::Literal) {
                    out += token.text;
                }
            }
            return out;
        }
        const std::vector<std::string> integer = SpreadInteger(integerPlaces, wholeDigits, false);
        std::string numeratorText = std::to_string(numerator);
        if (numeratorText.size() < numeratorKinds.size()) {
            const char pad = numeratorKinds.front() == '0' ? '0' : numeratorKinds.front() == '?' ? ' ' : '\0';
            if (pad) numeratorText.insert(0, numeratorKinds.size() - numeratorText.size(), pad);
        }
        std::string denominatorText = std::to_string(denominator);
        if (!fixedDenominator && denominatorText.size() < denominatorKinds.size()) {
            const char pad = denominatorKinds.back() == '0' ? '0' : denominatorKinds.back() == '?' ? ' ' : '\0';
            if (pad == '0')
                denominatorText.insert(0, denominatorKinds.size() - denominatorText.size(), '0');
            else if (pad == ' ')
                denominatorText.append(denominatorKinds.size() - denominatorText.size(), ' ');
        }
        size_t index = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            if (i < numeratorStart) {
                if (token.part == Part::Digit)
                    out += integer[index++];
                else if (token.part == Part::Literal)
                    out += token.text;
            } else if (i == numeratorStart) {
                out += numeratorText;
            } else if (i == slash) {
                out += '/';
            } else if (i == slash + 1) {
                out += fixedDenominator ? token.text : denominatorText;
            } else if (i >= denominatorEnd && token.part == Part::Literal) {
                out += token.text;
            }
        }
        return out;
    }

    static size_t CharacterWidth(const std::string& text) {
        size_t count = 0;
        for (char c : text) count += !IsContinuation(c);
        return count;
    }

    std::optional<std::string> Date(double number, bool showSign) const {
        const auto& tokens = section_.tokens;
        int32_t subsecond = 0;
        bool hasDate = false, hasAmPm = false, hasTime = section_.elapsed;
        for (const Token& token : tokens) {
            if (token.part == Part::Subsecond) subsecond = token.width;
            hasDate = hasDate || token.part == Part::Year || token.part == Part::Month ||
                      token.part == Part::MonthName || token.part == Part::Day || token.part == Part::DayName;
            hasAmPm = hasAmPm || token.part == Part::AmPm;
            hasTime = hasTime || token.part == Part::Hour || token.part == Part::Minute || token.part == Part::Second ||
                      token.part == Part::AmPm;
        }
        const bool negative = number < 0;
        if (negative && !section_.elapsed) return std::nullopt;
        const double magnitude = std::fabs(number);
        // Time in units of the smallest part shown. A date alone and a clock without a date cut off what
        // they do not show, so that neither reaches the next day; elapsed times and dates with times round.
        const double scale = std::pow(10.0, subsecond);
        const double units = magnitude * 86400.0 * scale;
        const double milli = std::round(magnitude * 86400.0 * 1000.0) / 1000.0 * scale;
        double total = (hasDate && hasTime) || section_.elapsed ? std::round(units) : std::floor(milli + 1e-9);
        if (hasDate && !hasTime) total = std::floor(magnitude) * 86400.0 * scale;
        const double unitsPerDay = 86400.0 * scale;
        const double days = std::floor(total / unitsPerDay);
        const double inDay = total - days * unitsPerDay;
        const auto fraction = static_cast<int64_t>(std::fmod(inDay, scale));
        const auto seconds = static_cast<int64_t>(inDay / scale);
        const int64_t hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
        std::optional<CivilDay> day;
        if (hasDate) {
            day = CivilFromSerial(days, system_);
            if (!day) return std::nullopt;
        }
        static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
        static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
        const double totalSeconds = total / scale;
        std::string out = negative && showSign ? "-" : "";
        for (const Token& token : tokens) {
            switch (token.part) {
                case Part::Literal: out += token.text; break;
                case Part::Year:
                    out += token.width == 2 ? fmt::format("{:02}", day->year % 100) : fmt::format("{:04}", day->year);
                    break;
                case Part::Month:
                    out += fmt::format(fmt::runtime(token.width == 2 ? "{:02}" : "{}"), day->month);
                    break;
                case Part::MonthName: {
                    const std::string name = kMonths[day->month - 1];
                    out += token.width == 3 ? name.substr(0, 3) : token.width == 5 ? name.substr(0, 1) : name;
                    break;
                }
                case Part::Day: out += fmt::format(fmt::runtime(token.width == 2 ? "{:02}" : "{}"), day->day); break;
                case Part::DayName: {
                    const std::string name = kDays[WeekdayOfSerial(days, system_)];
                    out += token.width == 3 ? name.substr(0, 3) : name;
                    break;
                }
                case Part::Hour: {
                    const int64_t shown = hasAmPm ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
                    out += fmt::format(fmt::runtime(token.width == 2 ? "{:02}" : "{}"), shown);
                    break;
                }
                case Part::Minute: out += fmt::format(fmt::runtime(token.width == 2 ? "{:02}" : "{}"), minute); break;
                case Part::Second: out += fmt::format(fmt::runtime(token.width == 2 ? "{:02}" : "{}"), second); break;
                case Part::Subsecond: out += fmt::format(".{:0{}}", fraction, token.width); break;
                case Part::AmPm: {
                    const size_t slash = token.text.find('/');
                    out += hour < 12 ? token.text.substr(0, slash) : token.text.substr(slash + 1);
                    break;
                }
                case Part::ElapsedHours:
                    out += fmt::format("{:0{}}", int64_t(std::floor(totalSeconds / 3600)), token.width);
                    break;
                case Part::ElapsedMinutes:
                    out += fmt::format("{:0{}}", int64_t(std::floor(totalSeconds / 60)), token.width);
                    break;
                case Part::ElapsedSeconds: out += fmt::format("{:0{}}", int64_t(totalSeconds), token.width); break;
                default: break;
            }
        }
        return out;
    }

    const Section& section_;
    DateSystem system_;
};

}  // namespace

struct NumberFormat::Sections {
    std::vector<Section> list;
};

std::optional<NumberFormat> NumberFormat::Parse(std::string_view code) {
    const auto parts = SplitSections(code);
    if (!parts) return std::nullopt;
    auto sections = std::make_shared<Sections>();
    for (std::string_view part : *parts) {
        Section section;
        if (!ParseSection(part, section)) return std::nullopt;
        sections->list.push_back(std::move(section));
    }
    return NumberFormat(std::move(sections));
}

bool NumberFormat::IsDateOrTime() const { return !sections_->list.empty() && sections_->list.front().date; }

std::optional<std::string> NumberFormat::Format(const Variant& value, DateSystem system) const {
    const auto& list = sections_->list;
    if (value.Type() == VarType::Boolean) return std::string(value.BoolValue() ? "TRUE" : "FALSE");
    if (value.IsString()) {
        // The fourth section shows texts, or a single section that places the text with @.
        const Section* textSection = list.size() == 4 ? &list[3] : nullptr;
        if (!textSection)
            for (const Section& section : list)
                if (section.text) textSection = &section;
        if (!textSection) return value.StringValue();
        return Renderer(*textSection, system).Text(value.StringValue());
    }
    double number = 0;
    if (value.Type() == VarType::Double)
        number = value.DoubleValue();
    else if (!value.IsEmpty())
        return std::nullopt;
    // Of four sections the first three are the numbers' by their place, whatever they hold, and a text
    // placeholder in them stands for nothing; of fewer, the sections without one are those that numbers
    // choose among.
    const bool fourSections = list.size() == 4;
    std::vector<const Section*> numeric;
    for (const Section& section : list)
        if (fourSections ? &section != &list.back() : !section.text || &section == &list.front())
            numeric.push_back(&section);
    const bool conditions =
        std::any_of(numeric.begin(), numeric.end(), [](const Section* s) { return s->condition.has_value(); });
    const Section* chosen = numeric.front();
    bool showSign = true;
    if (conditions) {
        // As written conditions choose; the section after them takes the rest. The sections say how a
        // negative number looks, so it is shown without its sign.
        showSign = false;
        chosen = nullptr;
        for (const Section* section : numeric)
            if (!section->condition || section->condition->Holds(number)) {
                chosen = section;
                break;
            }
        if (!chosen) chosen = numeric.back();
    } else if (numeric.size() >= 2 && number < 0) {
        chosen = numeric[1];
        showSign = false;
    } else if (numeric.size() >= 3 && number == 0) {
        chosen = numeric[2];
    }
    if (chosen->text && !chosen->date)
        return Renderer(*chosen, system).Text(fourSections ? std::string() : GeneralText(number));
    const double shown = showSign ? number : std::fabs(number);
    if (chosen->tokens.empty()) return std::string();
    return Renderer(*chosen, system).Number(shown, showSign);
}

std::optional<std::string> FormatCellValue(const Variant& value, std::string_view code, DateSystem system) {
    const auto format = NumberFormat::Parse(code);
    if (!format) return std::nullopt;
    return format->Format(value, system);
}

bool IsDateFormat(std::string_view code) {
    const auto format = NumberFormat::Parse(code);
    return format && format->IsDateOrTime();
}

std::string GeneralFormatText(double number) { return GeneralText(number); }

}  // namespace torvane::suite
