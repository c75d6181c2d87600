#include "suite/sheet/formula/formula_values.h"

#include <algorithm>
#include <cmath>

#include "platform/automation/text.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_input.h"
#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Numbers, then texts, then Booleans: the order spreadsheets sort mixed values in.
int Rank(const Variant& value) {
    switch (value.Type()) {
        case VarType::String: return 1;
        case VarType::Boolean: return 2;
        default: return 0;
    }
}

}  // namespace

NumberOrError AsNumber(const Variant& value, DateSystem system) {
    switch (value.Type()) {
        case VarType::Empty: return {};
        case VarType::Double: return {value.DoubleValue()};
        case VarType::Boolean: return {value.BoolValue() ? 1.0 : 0.0};
        case VarType::Error: return {0, value.ErrorCode()};
        case VarType::String: {
            const auto number = ReadNumberInput(value.StringValue(), system);
            return number ? NumberOrError{number->value} : NumberOrError{0, cell_error::kValue};
        }
        default: return {0, cell_error::kValue};
    }
}

TextOrError AsText(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return {};
        case VarType::Double: return {GeneralNumberText(value.DoubleValue())};
        case VarType::Boolean: return {value.BoolValue() ? "TRUE" : "FALSE"};
        case VarType::String: return {value.StringValue()};
        case VarType::Error: return {{}, value.ErrorCode()};
        default: return {{}, cell_error::kValue};
    }
}

BooleanOrError AsBoolean(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return {};
        case VarType::Double: return {value.DoubleValue() != 0};
        case VarType::Boolean: return {value.BoolValue()};
        case VarType::Error: return {false, value.ErrorCode()};
        case VarType::String: {
            const std::string upper = FoldName(value.StringValue());
            if (upper == "TRUE") return {true};
            if (upper == "FALSE") return {false};
            // A text that reads as a number is true when the number is not zero.
            if (const auto number = ReadNumberInput(value.StringValue())) return {number->value != 0};
            return {false, cell_error::kValue};
        }
        default: return {false, cell_error::kValue};
    }
}

int CompareValues(const Variant& a, const Variant& b) {
    // An empty cell compares as the kind of what it is compared with.
    if (a.IsEmpty() && b.IsEmpty()) return 0;
    if (a.IsEmpty()) return -CompareValues(b, a);
    if (b.IsEmpty()) {
        switch (a.Type()) {
            case VarType::String: return a.StringValue().empty() ? 0 : 1;
            case VarType::Boolean: return a.BoolValue() ? 1 : 0;
            default: return a.DoubleValue() < 0 ? -1 : a.DoubleValue() > 0 ? 1 : 0;
        }
    }
    if (Rank(a) != Rank(b)) return Rank(a) < Rank(b) ? -1 : 1;
    switch (a.Type()) {
        case VarType::String: return CompareTexts(a.StringValue(), b.StringValue());
        case VarType::Boolean: return int(a.BoolValue()) - int(b.BoolValue());
        default: return a.DoubleValue() < b.DoubleValue() ? -1 : a.DoubleValue() > b.DoubleValue() ? 1 : 0;
    }
}

int CompareTexts(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        const size_t length = std::min(a.size(), b.size());
        for (size_t i = 0; i < length; ++i) {
            const char x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
    const std::string x = FoldName(a), y = FoldName(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

Variant NumberResult(double number) {
    return std::isfinite(number) ? Variant(number) : Variant::Error(cell_error::kNum);
}

}  // namespace torvane::suite
