#include "suite/sheet/formula/formula_values.h"

#include <algorithm>
#include <cmath>

#include "platform/automation/text.h"
#include "suite/sheet/formula/text_collation.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_input.h"
#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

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
            default: return CompareNumbers(a.DoubleValue(), 0);
        }
    }
    if (Rank(a) != Rank(b)) return Rank(a) < Rank(b) ? -1 : 1;
    switch (a.Type()) {
        case VarType::String: return CompareTexts(a.StringValue(), b.StringValue());
        case VarType::Boolean: return int(a.BoolValue()) - int(b.BoolValue());
        default: return CompareNumbers(a.DoubleValue(), b.DoubleValue());
    }
}

bool ApproxEqual(double a, double b) {
    if (a == b) return true;
    if (a == 0 || b == 0 || (a < 0) != (b < 0)) return false;
    // A difference below the last of the 15 digits of either: 2^-48 of each, as LibreOffice compares.
    constexpr double kRelative = 1.0 / (16777216.0 * 16777216.0);
    const double difference = std::fabs(a - b);
    return std::isfinite(difference) && difference < std::fabs(a) * kRelative && difference < std::fabs(b) * kRelative;
}

int CompareNumbers(double a, double b) {
    if (ApproxEqual(a, b)) return 0;
    return a < b ? -1 : 1;
}

int CompareTexts(std::string_view a, std::string_view b) { return CollateTexts(a, b); }

Variant NumberResult(double number) {
    return std::isfinite(number) ? Variant(number) : Variant::Error(cell_error::kNum);
}

}  // namespace torvane::suite
