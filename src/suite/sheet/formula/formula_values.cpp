#include "suite/sheet/formula/formula_values.h"

#include <cmath>

#include "platform/automation/text.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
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

NumberOrError AsNumber(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return {};
        case VarType::Double: return {value.DoubleValue()};
        case VarType::Boolean: return {value.BoolValue() ? 1.0 : 0.0};
        case VarType::Error: return {0, value.ErrorCode()};
        case VarType::String: {
            const auto number = ParseNumberText(Trim(value.StringValue()));
            return number ? NumberOrError{*number} : NumberOrError{0, cell_error::kValue};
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
        case VarType::String: {
            const std::string x = FoldName(a.StringValue()), y = FoldName(b.StringValue());
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case VarType::Boolean: return int(a.BoolValue()) - int(b.BoolValue());
        default: return a.DoubleValue() < b.DoubleValue() ? -1 : a.DoubleValue() > b.DoubleValue() ? 1 : 0;
    }
}

Variant NumberResult(double number) {
    return std::isfinite(number) ? Variant(number) : Variant::Error(cell_error::kNum);
}

}  // namespace torvane::suite
