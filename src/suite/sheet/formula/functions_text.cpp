// Text functions. Positions and lengths count characters, not bytes, so that CJK text cuts where a reader
// expects; FIND and EXACT heed letter case, SEARCH does not and takes wildcards; TEXT and FIXED show numbers
// in a number format as a cell would.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/automation/text.h"
#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/number_format.h"
#include "suite/sheet/model/number_input.h"
#include "platform/automation/utf8.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

// The building loops compare byte sizes with four times this, 131068. A UTF-8 character takes at
// most four bytes, so a text above that surely has more than 32767 characters and the work can
// stop early, without counting characters at every step. A text below it may still have too many
// characters.
constexpr size_t kMaxCharacters = 32767;

// The characters from start (from 0) on, count of them at most.
std::string_view Characters(std::string_view text, size_t start, size_t count) {
    // substr throws when its start lies beyond the end, so this relies on CharacterOffset giving
    // at most text.size() for a start past the last character.
    const size_t from = CharacterOffset(text, start);
    const std::string_view rest = text.substr(from);
    // The second offset is counted within rest, so it is already the byte length of the piece.
    return rest.substr(0, CharacterOffset(rest, count));
}

// A count or position argument: its whole part, which must lie in [least, 32767 and more].
std::optional<size_t> CountOf(double value, double least) {
    value = Whole(value);
    // Callers pass 0 as least for a count and 1 for a position; they turn the missing result into
    // #VALUE!.
    if (value < least) return std::nullopt;
    // Converting a double too large for size_t is undefined, so the value is capped first: 1e300
    // becomes 1000000000, far more characters than a cell's text holds.
    return static_cast<size_t>(std::min(value, 1e9));
}

// LEFT and RIGHT differ only in where the piece starts, so they share one body. A count left out
// means one character, and a count of 0 gives an empty text.
template <bool FromLeft>
Operand Side(Arguments& args) {
    std::string text;
    double count = 1;
    if (auto error = args.Read(text, Optional(count, 1.0))) return *error;
    const auto n = CountOf(count, 0);
    if (!n) return ErrorOf(cell_error::kValue);
    const size_t length = CharacterCount(text);
    if (FromLeft) return std::string(Characters(text, 0, *n));
    // With 5 characters and a count of 2 the piece starts at 3. A count of 5 or more starts at 0,
    // because the unsigned subtraction would otherwise wrap round.
    return std::string(Characters(text, length > *n ? length - *n : 0, *n));
}

// The start counts from 1 and Characters from 0, hence the minus one: MID("abcdef",3,2) takes two
// characters from offset 2, "cd". A start below 1 or a negative count gives #VALUE!.
Operand Mid(Arguments& args) {
    std::string text;
    double start = 0, count = 0;
    if (auto error = args.Read(text, start, count)) return *error;
    const auto from = CountOf(start, 1), n = CountOf(count, 0);
    if (!from || !n) return ErrorOf(cell_error::kValue);
    return std::string(Characters(text, *from - 1, *n));
}

Operand Len(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    return double(CharacterCount(text));
}

// The character (from 0) at which needle first occurs in text from the character from on: exactly, or
// for SEARCH without regard to case and with wildcards.
template <bool Search>
std::optional<size_t> Position(Arguments& args, const std::string& needle, const std::string& text, size_t from) {
    if (needle.empty()) return from;
    if (!Search) {
        const size_t at = text.find(needle, CharacterOffset(text, from));
        if (at == std::string::npos) return std::nullopt;
        return CharacterCount(std::string_view(text).substr(0, at));
    }
    // A ~ that ends the text sought stands for itself, and must not take the star that follows it.
    const size_t tildes = needle.size() - needle.find_last_not_of('~') - 1;
    const std::string folded = FoldName(text), pattern = FoldName(needle) + (tildes % 2 ? "~*" : "*");
    for (size_t position = from; position < CharacterCount(folded); ++position) {
        args.Evaluator().Charge(1 + pattern.size());
        if (MatchesWildcards(std::string_view(folded).substr(CharacterOffset(folded, position)), pattern))
            return position;
    }
    return std::nullopt;
}

// The character position (from 1) at which needle first occurs in text from start on.
template <bool Search>
Operand Find(Arguments& args) {
    std::string needle, text;
    double start = 1;
    if (auto error = args.Read(needle, text, Optional(start, 1.0))) return *error;
    const auto from = CountOf(start, 1);
    const size_t length = CharacterCount(text);
    if (!from || *from > length + 1) return ErrorOf(cell_error::kValue);
    const auto found = Position<Search>(args, needle, text, *from - 1);
    if (!found) return ErrorOf(cell_error::kValue);
    return double(*found + 1);
}

Operand Substitute(Arguments& args) {
    std::string text, old, replacement;
    double instance = 0;
    if (auto error = args.Read(text, old, replacement, Optional(instance, 0.0))) return *error;
    // Left without a value, this means that every occurrence is replaced.
    std::optional<size_t> which;
    // Asks whether the argument is there instead of looking at instance, since its default of 0
    // would be refused by CountOf, just as a written 0 is.
    if (args.Has(3)) {
        which = CountOf(instance, 1);
        if (!which) return ErrorOf(cell_error::kValue);
    }
    // An empty old text would be found at every offset without moving at forward, and the loop
    // below would not end.
    if (old.empty()) return text;
    std::string result;
    size_t at = 0, seen = 0;
    while (true) {
        const size_t found = text.find(old, at);
        if (found == std::string::npos) break;
        ++seen;
        result.append(text, at, found - at);
        // An occurrence that is not the wanted one is copied back as it was. For "a-b-c" with "-",
        // "+" and instance 2, the first pass appends "-" and the second "+", giving "a-b+c".
        result += !which || *which == seen ? replacement : old;
        // The search goes on after the whole occurrence and not inside it, so overlapping ones are
        // not counted: "aaa" holds "aa" once.
        at = found + old.size();
        if (result.size() > kMaxCharacters * 4) return ErrorOf(cell_error::kValue);
    }
    result.append(text, at);
    return TextResult(std::move(result));
}

Operand Replace(Arguments& args) {
    std::string text, replacement;
    double start = 0, count = 0;
    if (auto error = args.Read(text, start, count, replacement)) return *error;
    const auto from = CountOf(start, 1), n = CountOf(count, 0);
    if (!from || !n) return ErrorOf(cell_error::kValue);
    const size_t begin = CharacterOffset(text, *from - 1);
    // The end is measured from begin: for "abcdef", start 2, count 3, the bytes 1 to 4 go and "X"
    // gives "aXef". A count of 0 makes end equal begin, which inserts the replacement and removes
    // nothing.
    const size_t end = begin + CharacterOffset(std::string_view(text).substr(begin), *n);
    return TextResult(text.substr(0, begin) + replacement + text.substr(end));
}

// Blanks (U+0020) off both ends, and runs of them within cut to one.
Operand TrimBlanks(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    std::string result;
    bool blank = false;
    // Going byte by byte is enough, as the byte of a blank does not occur inside a longer UTF-8
    // character.
    for (char c : text) {
        if (c == ' ') {
            blank = true;
            continue;
        }
        // A blank is only written once something other than a blank follows it and something
        // stands before it. That drops the leading and trailing ones and shortens runs: "  a   b "
        // becomes "a b".
        if (blank && !result.empty()) result += ' ';
        blank = false;
        result += c;
    }
    return result;
}

template <bool Upper>
Operand Case(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    return Upper ? UCase(text) : LCase(text);
}

// The first letter of every word in upper case, the others in lower case; a word is a run of letters.
Operand Proper(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    std::string result;
    result.reserve(text.size());
    bool inWord = false;
    int32_t at = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (at < length) {
        UChar32 c = 0;
        // Moves at past one character and sets c negative where the bytes are not valid UTF-8.
        U8_NEXT(text.data(), at, length, c);
        if (c < 0) return ErrorOf(cell_error::kValue);
        const bool letter = u_isalpha(c);
        // Any character that is not a letter ends the word, digits and apostrophes too, so "2nd
        // don't" becomes "2Nd Don'T". These mappings turn one character into one, so a letter
        // whose capital form needs two stays as it is.
        const UChar32 mapped = letter ? (inWord ? u_tolower(c) : u_toupper(c)) : c;
        inWord = letter;
        char buffer[4];
        int32_t written = 0;
        // The macro does not check the buffer's size; four bytes are enough for any character in
        // UTF-8.
        U8_APPEND_UNSAFE(buffer, written, mapped);
        result.append(buffer, static_cast<size_t>(written));
    }
    return result;
}

// Each argument gives one text here, and the first error met is the result. CONCAT goes through
// ForEachText instead, which takes an area cell by cell.
Operand Concatenate(Arguments& args) {
    std::string result;
    for (size_t index = 0; index < args.Count(); ++index) {
        TextOrError piece = args.Text(index);
        if (piece.error) return ErrorOf(piece.error);
        result += piece.value;
        if (result.size() > kMaxCharacters * 4) return ErrorOf(cell_error::kValue);
    }
    return TextResult(std::move(result));
}

// Every value of the arguments from first on in order, an area's empty cells as empty texts; false from
// take stops the walk.
template <class Take>
std::optional<Variant> ForEachText(Arguments& args, size_t first, Take&& take) {
    for (size_t index = first; index < args.Count(); ++index) {
        const Operand& operand = args[index];
        // A single value is converted by the argument list; anything else is read as an array
        // below, row by row.
        if (std::holds_alternative<Variant>(operand)) {
            TextOrError text = args.Text(index);
            if (text.error) return ErrorOf(text.error);
            if (!take(text.value, std::get<Variant>(operand).IsEmpty())) return ErrorOf(cell_error::kValue);
            continue;
        }
        const Matrix values = args.Evaluator().ToMatrix(operand);
        for (int32_t row = 0; row < values->Rows(); ++row)
            for (int32_t column = 0; column < values->Columns(); ++column) {
                const Variant& value = values->At(row, column);
                // The first error in walking order becomes the result of the whole function.
                if (auto error = ErrorIn(value)) return error;
                if (!take(AsText(value).value, value.IsEmpty())) return ErrorOf(cell_error::kValue);
            }
    }
    return std::nullopt;
}

Operand Concat(Arguments& args) {
    std::string result;
    if (auto error = ForEachText(args, 0, [&](const std::string& text, bool) {
            result += text;
            return result.size() <= kMaxCharacters * 4;
        }))
        return *error;
    return TextResult(std::move(result));
}

Operand TextJoin(Arguments& args) {
    std::string delimiter;
    bool ignoreEmpty = false;
    // Reads just the first two arguments; the walk starts at index 2.
    if (auto error = args.Read(delimiter, ignoreEmpty)) return *error;
    std::string result;
    bool first = true;
    if (auto error = ForEachText(args, 2, [&](const std::string& text, bool) {
            // An ignored text returns before the delimiter is added, so "a", "" and "b" joined by
            // "," give "a,b" and not "a,,b".
            if (ignoreEmpty && text.empty()) return true;
            if (!first) result += delimiter;
            // A flag is needed because an empty result does not mean that nothing was joined: ""
            // and "a", with empty texts kept, must give ",a".
            first = false;
            result += text;
            return result.size() <= kMaxCharacters * 4;
        }))
        return *error;
    return TextResult(std::move(result));
}

Operand Text(Arguments& args) {
    // Taken as it is and not as a text, since the type decides how the format applies. Read then
    // passes over this argument.
    Variant value = args.Value(0);
    if (auto error = ErrorIn(value)) return *error;
    std::string code;
    if (auto error = args.Read(Skip{}, code)) return *error;
    // A text that reads as a number or date is formatted as that number; other texts go to the
    // format as they are.
    if (value.IsString())
        if (const auto number = ReadNumberInput(value.StringValue(), args.Evaluator().Dates())) value = number->value;
    if (value.IsEmpty()) value = 0.0;
    const auto shown = FormatCellValue(value, code, args.Evaluator().Dates());
    if (!shown) return ErrorOf(cell_error::kValue);
    return TextResult(*shown);
}

// An error is passed on, an empty cell counts as 0 and a text is read as if typed into a cell. A
// type without a case of its own, or a text that is no number, gives #VALUE!.
Operand Value(Arguments& args) {
    const Variant value = args.Value(0);
    switch (value.Type()) {
        case VarType::Error: return value;
        case VarType::Empty: return 0.0;
        case VarType::Double: return value;
        case VarType::String: {
            const auto number = ReadNumberInput(value.StringValue(), args.Evaluator().Dates());
            if (!number) return ErrorOf(cell_error::kValue);
            return number->value;
        }
        default: return ErrorOf(cell_error::kValue);
    }
}

Operand Rept(Arguments& args) {
    std::string text;
    double times = 0;
    if (auto error = args.Read(text, times)) return *error;
    const auto n = CountOf(times, 0);
    if (!n) return ErrorOf(cell_error::kValue);
    // Checked before any memory is reserved. Three characters repeated 10922 times make 32766 and
    // pass; 10923 times make 32769 and give #VALUE!.
    if (!text.empty() && CharacterCount(text) * *n > kMaxCharacters) return ErrorOf(cell_error::kValue);
    std::string result;
    result.reserve(text.size() * *n);
    for (size_t i = 0; i < *n; ++i) result += text;
    return result;
}

Operand Exact(Arguments& args) {
    std::string a, b;
    if (auto error = args.Read(a, b)) return *error;
    return a == b;
}

// FIXED(number, decimals, no commas): the number rounded and shown with that many decimals (2 where left
// out), and thousands separators unless no commas is TRUE.
// FIXED, and DOLLAR in the currency format: "$1,234.57", "($1,234.57)" below zero.
template <bool Currency>
Operand Fixed(Arguments& args) {
    double number = 0, decimals = 2;
    bool noCommas = false;
    if (auto error = Currency ? args.Read(number, Optional(decimals, 2.0))
                              : args.Read(number, Optional(decimals, 2.0), Optional(noCommas, false)))
        return *error;
    decimals = Whole(decimals);
    if (decimals > 127) return ErrorOf(cell_error::kValue);
    const double places = std::max(decimals, -308.0);
    const double scale = std::pow(10.0, std::fabs(places));
    const double scaled = Significant(places >= 0 ? number * scale : number / scale);
    double rounded = std::isfinite(scaled) ? std::round(scaled) : number;
    if (std::isfinite(scaled)) rounded = places >= 0 ? rounded / scale : rounded * scale;
    std::string code = noCommas ? "0" : "#,##0";
    if (places > 0) code += "." + std::string(size_t(places), '0');
    if (Currency) code = "$" + code + ";($" + code + ")";
    const auto shown = FormatCellValue(Variant(rounded), code, args.Evaluator().Dates());
    if (!shown) return ErrorOf(cell_error::kValue);
    return TextResult(*shown);
}

// CHAR and CODE work in the Western code page (Windows-1252) that the current form's functions assume; its
// second half has the Latin letters and signs that the first spreadsheets used.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only 0x80 to 0x9F go through the table: 0x80 takes entry 0, U+20AC. Elsewhere the code and the
// Unicode value are equal.
UChar32 FromCp1252(int32_t code) { return code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code; }

Operand Char(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    number = Whole(number);
    // Tested after the fraction is dropped, so 255.9 still counts as 255 while 0.5 becomes 0 and
    // is refused.
    if (number < 1 || number > 255) return ErrorOf(cell_error::kValue);
    char buffer[4];
    int32_t written = 0;
    U8_APPEND_UNSAFE(buffer, written, FromCp1252(static_cast<int32_t>(number)));
    return std::string(buffer, static_cast<size_t>(written));
}

Operand Code(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    if (text.empty()) return ErrorOf(cell_error::kValue);
    int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
    if (c < 0) return ErrorOf(cell_error::kValue);
    // Looks for the code whose character is c, using the same function as CHAR, so the two stay
    // inverse to each other. Only the text's first character counts.
    for (int32_t code = 1; code < 256; ++code)
        if (FromCp1252(code) == c) return double(code);
    return 63.0;  // "?", as the code page shows a character it lacks
}

// CLEAN(text): the text without the control characters 0 to 31.
Operand Clean(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
    return TextResult(std::move(text));
}

// T(value): a text as it is, anything else "".
Operand TextOnly(Arguments& args) {
    const Variant value = args.Value(0);
    if (value.Type() == VarType::Error || value.IsString()) return value;
    return std::string();
}

Operand UniChar(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    number = Whole(number);
    if (number < 1 || number > 0x10FFFF) return ErrorOf(cell_error::kValue);
    // Half of a surrogate pair is no character.
    if (number >= 0xD800 && number <= 0xDFFF) return ErrorOf(cell_error::kNA);
    char buffer[4];
    int32_t written = 0;
    U8_APPEND_UNSAFE(buffer, written, static_cast<UChar32>(number));
    return std::string(buffer, static_cast<size_t>(written));
}

Operand UniCode(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    if (text.empty()) return ErrorOf(cell_error::kValue);
    int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
    if (c < 0) return ErrorOf(cell_error::kValue);
    return double(c);
}

// NUMBERVALUE(text, decimal separator, group separator): a number written with those separators, spaces
// anywhere, and percent signs at the end, each dividing by 100.
Operand NumberValue(Arguments& args) {
    std::string text, decimal = ".", group = ",";
    if (auto error = args.Read(text, Optional(decimal, std::string(".")), Optional(group, std::string(","))))
        return *error;
    if (!args.Has(1)) decimal = ".";
    if (!args.Has(2)) group = ",";
    if (decimal.empty() || group.empty()) return ErrorOf(cell_error::kValue);
    const char point = decimal.front(), separator = group.front();
    std::string plain;
    int percents = 0;
    bool seenPoint = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '%') {
            ++percents;
            continue;
        }
        if (percents) return ErrorOf(cell_error::kValue);
        if (c == point) {
            if (seenPoint) return ErrorOf(cell_error::kValue);
            seenPoint = true;
            plain += '.';
        } else if (c == separator) {
            if (seenPoint) return ErrorOf(cell_error::kValue);
        } else {
            plain += c;
        }
    }
    if (plain.empty()) return 0.0;
    char* end = nullptr;
    double number = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size() || plain.find_first_of("xXpP") != std::string::npos ||
        plain.find_first_of("iInN") != std::string::npos)
        return ErrorOf(cell_error::kValue);
    for (int i = 0; i < percents; ++i) number /= 100;
    return NumberResult(number);
}

// The bytes a character takes in the double-byte code pages that the B functions count in: two for the
// wide characters of East Asian scripts, one for the others.
size_t ByteWidth(UChar32 c) {
    const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// The characters of the text with the byte each begins at, and the bytes in all.
struct ByteMap {
    std::vector<size_t> starts, offsets;  // per character: its first byte counted so, its offset in the text
    size_t bytes = 0;
};

ByteMap MapBytes(const std::string& text) {
    ByteMap map;
    int32_t at = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (at < length) {
        const int32_t offset = at;
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        map.starts.push_back(map.bytes);
        map.offsets.push_back(size_t(offset));
        map.bytes += c < 0 ? 1 : ByteWidth(c);
    }
    map.offsets.push_back(text.size());
    return map;
}

Operand LenB(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    return double(MapBytes(text).bytes);
}

// The characters within bytes [first, first + count) of the text; a wide character cut in half by either
// end shows as a space.
std::string BytesOf(const std::string& text, double first, double count) {
    const ByteMap map = MapBytes(text);
    std::string part;
    for (size_t i = 0; i + 1 < map.offsets.size(); ++i) {
        const double start = double(map.starts[i]);
        const double width = double((i + 1 < map.starts.size() ? map.starts[i + 1] : map.bytes) - map.starts[i]);
        if (start >= first && start + width <= first + count)
            part += text.substr(map.offsets[i], map.offsets[i + 1] - map.offsets[i]);
        else if (start < first + count && start + width > first)
            part += ' ';
    }
    return part;
}

template <bool Left>
Operand SideB(Arguments& args) {
    std::string text;
    double count = 1;
    if (auto error = args.Read(text, Optional(count, 1.0))) return *error;
    count = Whole(count);
    if (count < 0) return ErrorOf(cell_error::kValue);
    const double bytes = double(MapBytes(text).bytes);
    return Left ? BytesOf(text, 0, count) : BytesOf(text, std::max(0.0, bytes - count), count);
}

Operand MidB(Arguments& args) {
    std::string text;
    double start = 0, count = 0;
    if (auto error = args.Read(text, start, count)) return *error;
    start = Whole(start);
    count = Whole(count);
    if (start < 1 || count < 0) return ErrorOf(cell_error::kValue);
    return BytesOf(text, start - 1, count);
}

// FINDB and SEARCHB: FIND and SEARCH counting bytes as the B functions do, from the start byte on.
template <bool Search>
Operand FindB(Arguments& args) {
    std::string needle, text;
    double start = 1;
    if (auto error = args.Read(needle, text, Optional(start, 1.0))) return *error;
    start = Whole(start);
    const ByteMap map = MapBytes(text);
    if (start < 1 || start > double(map.bytes) + 1) return ErrorOf(cell_error::kValue);
    size_t from = 0;
    while (from < map.starts.size() && double(map.starts[from]) < start - 1) ++from;
    const auto found = Position<Search>(args, needle, text, from);
    if (!found) return ErrorOf(cell_error::kValue);
    return double((*found < map.starts.size() ? map.starts[*found] : map.bytes) + 1);
}

// REPLACEB(text, start byte, bytes, new text).
Operand ReplaceB(Arguments& args) {
    std::string text, replacement;
    double start = 0, count = 0;
    if (auto error = args.Read(text, start, count, replacement)) return *error;
    start = Whole(start);
    count = Whole(count);
    if (start < 1 || count < 0) return ErrorOf(cell_error::kValue);
    const double bytes = double(MapBytes(text).bytes);
    return TextResult(BytesOf(text, 0, start - 1) + replacement + BytesOf(text, start - 1 + count, bytes));
}

// ASC and DBCS (JIS): the wide forms of Latin letters, digits, signs and katakana as narrow ones, and back.
template <bool Narrow>
Operand Width(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            Narrow ? "Fullwidth-Halfwidth" : "Halfwidth-Fullwidth", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transliterator) return TextResult(std::move(text));
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    transliterator->transliterate(unicode);
    std::string converted;
    unicode.toUTF8String(converted);
    return TextResult(std::move(converted));
}

// FILTERXML(xml, xpath): the texts of the nodes that the XPath selects in the XML; several make a column.
// A text that is no XML, or an XPath that cannot be read, is #VALUE!; one that selects nothing #N/A.
Operand FilterXml(Arguments& args) {
    std::string xml, path;
    if (auto error = args.Read(xml, path)) return *error;
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
        return ErrorOf(cell_error::kValue);
    pugi::xpath_node_set nodes;
    try {
        nodes = document.select_nodes(path.c_str());
    } catch (const pugi::xpath_exception&) {
        return ErrorOf(cell_error::kValue);
    }
    if (nodes.empty()) return ErrorOf(cell_error::kNA);
    FormulaEvaluator& evaluator = args.Evaluator();
    args.Evaluator().Charge(nodes.size());
    auto column = evaluator.NewMatrix(int32_t(nodes.size()), 1);
    int32_t row = 0;
    for (const pugi::xpath_node& node : nodes) {
        std::string value = node.attribute() ? node.attribute().value() : node.node().text().get();
        if (node.node().type() == pugi::node_pcdata || node.node().type() == pugi::node_cdata)
            value = node.node().value();
        column->At(row++, 0) = Variant(std::move(value));
    }
    if (nodes.size() == 1) return column->At(0, 0);
    return Matrix(std::move(column));
}

// The Thai words of a whole number below a million, "" for 0: each digit with its place (สิบ, ร้อย, พัน,
// หมื่น, แสน); a 1 in the tens is สิบ alone and a 2 ยี่สิบ, and a 1 in the units after a tens digit เอ็ด.
std::string ThaiBelowMillion(int64_t number) {
    static constexpr const char* kDigits[] = {"", "หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า"};
    static constexpr const char* kPlaces[] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};
    std::string text;
    for (int place = 5; place >= 0; --place) {
        int64_t scale = 1;
        for (int i = 0; i < place; ++i) scale *= 10;
        const int digit = int(number / scale % 10);
        if (digit == 0) continue;
        if (place == 1 && digit == 1)
            text += "สิบ";
        else if (place == 1 && digit == 2)
            text += "ยี่สิบ";
        else if (place == 0 && digit == 1 && number / 10 % 10 != 0)
            text += "เอ็ด";
        else
            text += std::string(kDigits[digit]) + kPlaces[place];
    }
    return text;
}

// Millions repeat ล้าน: 1,000,000,000,000 is หนึ่งล้านล้าน.
std::string ThaiNumber(int64_t number) {
    if (number < 1000000) return ThaiBelowMillion(number);
    return ThaiNumber(number / 1000000) + "ล้าน" + ThaiBelowMillion(number % 1000000);
}

// BAHTTEXT(number): an amount in Thai words, in baht and satang (ถ้วน where there are no satang).
Operand BahtText(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    const bool negative = number < 0;
    const double cents = std::round(Significant(std::fabs(number) * 100));
    if (cents >= 9e17) return ErrorOf(cell_error::kNum);
    const auto whole = static_cast<int64_t>(cents / 100), satang = static_cast<int64_t>(cents) % 100;
    std::string text = negative ? "ลบ" : "";
    if (whole == 0 && satang == 0) return text + "ศูนย์บาทถ้วน";
    if (whole > 0) text += ThaiNumber(whole) + "บาท";
    text += satang == 0 ? "ถ้วน" : ThaiBelowMillion(satang) + "สตางค์";
    return text;
}

// ENCODEURL(text): the text with every byte but letters, digits and - _ . ~ written as %XX.
Operand EncodeUrl(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += char(c);
        else
            encoded += fmt::format("%{:02X}", c);
    }
    return TextResult(std::move(encoded));
}

constexpr FunctionSpec kText[] = {
    {"LEFT", Side<true>, 1, 2, kElementwise},
    {"RIGHT", Side<false>, 1, 2, kElementwise},
    {"MID", Mid, 3, 3, kElementwise},
    {"LEN", Len, 1, 1, kElementwise},
    {"FIND", Find<false>, 2, 3, kElementwise},
    {"SEARCH", Find<true>, 2, 3, kElementwise},
    {"SUBSTITUTE", Substitute, 3, 4, kElementwise},
    {"REPLACE", Replace, 4, 4, kElementwise},
    {"TRIM", TrimBlanks, 1, 1, kElementwise},
    {"UPPER", Case<true>, 1, 1, kElementwise},
    {"LOWER", Case<false>, 1, 1, kElementwise},
    {"PROPER", Proper, 1, 1, kElementwise},
    {"CONCATENATE", Concatenate, 1, kAnyCount, kElementwise},
    {"CONCAT", Concat, 1, kAnyCount, kNewer},
    {"TEXTJOIN", TextJoin, 3, kAnyCount, kNewer},
    {"TEXT", Text, 2, 2, kElementwise},
    {"VALUE", Value, 1, 1, kElementwise},
    {"REPT", Rept, 2, 2, kElementwise},
    {"EXACT", Exact, 2, 2, kElementwise},
    {"FIXED", Fixed<false>, 1, 3, kElementwise},
    {"CHAR", Char, 1, 1, kElementwise},
    {"CODE", Code, 1, 1, kElementwise},
    {"CLEAN", Clean, 1, 1, kElementwise},
    {"DOLLAR", Fixed<true>, 1, 2, kElementwise},
    {"LENB", LenB, 1, 1, kElementwise},
    {"LEFTB", SideB<true>, 1, 2, kElementwise},
    {"RIGHTB", SideB<false>, 1, 2, kElementwise},
    {"MIDB", MidB, 3, 3, kElementwise},
    {"FINDB", FindB<false>, 2, 3, kElementwise},
    {"SEARCHB", FindB<true>, 2, 3, kElementwise},
    {"REPLACEB", ReplaceB, 4, 4, kElementwise},
    {"ASC", Width<true>, 1, 1, kElementwise},
    {"DBCS", Width<false>, 1, 1, kElementwise},
    {"JIS", Width<false>, 1, 1, kElementwise},
    {"FILTERXML", FilterXml, 2, 2, kNewer},
    {"BAHTTEXT", BahtText, 1, 1, kElementwise | kNewer},
    {"ENCODEURL", EncodeUrl, 1, 1, kElementwise | kNewer},
    {"T", TextOnly, 1, 1, kElementwise},
    {"UNICHAR", UniChar, 1, 1, kElementwise | kNewer},
    {"UNICODE", UniCode, 1, 1, kElementwise | kNewer},
    {"NUMBERVALUE", NumberValue, 1, 3, kElementwise | kNewer},
};

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const FunctionSpec> TextFunctions() { return kText; }

}  // namespace torvane::suite
