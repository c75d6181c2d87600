// Logic and information: IF and its kin evaluate only the branch they take; AND, OR and XOR gather truth
// values as SUM gathers numbers; the IS functions tell the kind of a value; CHOOSE picks an argument,
// references included.
#include <algorithm>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Operand If(Arguments& args) {
    const BooleanOrError condition = args.Boolean(0);
    if (condition.error) return ErrorOf(condition.error);
    // Only the branch taken is evaluated, so the other may hold what would fail; a branch may be a
    // reference, as in SUM(IF(A1,B1:B3,C1:C3)).
    if (condition.value) return args.Count() > 1 ? args[1] : Operand(Variant(true));
    return args.Count() > 2 ? args[2] : Operand(Variant(false));
}

// The truth values of the arguments: in areas numbers and Booleans count; given directly, whatever reads as
// one does. None at all is #VALUE!.
std::optional<Variant> CollectBooleans(Arguments& args, std::vector<bool>& booleans) {
    auto error = args.ForEachOfAll([&](const Variant& value, Source source) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        const bool counts = source == Source::Direct
                                ? !value.IsEmpty()
                                : value.Type() == VarType::Double || value.Type() == VarType::Boolean;
        if (!counts) return std::nullopt;
        const BooleanOrError boolean = AsBoolean(value);
        if (boolean.error) return ErrorOf(boolean.error);
        booleans.push_back(boolean.value);
        return std::nullopt;
    });
    if (!error && booleans.empty()) return ErrorOf(cell_error::kValue);
    return error;
}

Operand And(Arguments& args) {
    std::vector<bool> booleans;
    if (auto error = CollectBooleans(args, booleans)) return *error;
    return std::all_of(booleans.begin(), booleans.end(), [](bool b) { return b; });
}

Operand Or(Arguments& args) {
    std::vector<bool> booleans;
    if (auto error = CollectBooleans(args, booleans)) return *error;
    return std::any_of(booleans.begin(), booleans.end(), [](bool b) { return b; });
}

Operand Xor(Arguments& args) {
    std::vector<bool> booleans;
    if (auto error = CollectBooleans(args, booleans)) return *error;
    return std::count(booleans.begin(), booleans.end(), true) % 2 == 1;
}

Operand Not(Arguments& args) {
    const BooleanOrError boolean = args.Boolean(0);
    return boolean.error ? ErrorOf(boolean.error) : Variant(!boolean.value);
}

Operand True(Arguments&) { return true; }
Operand False(Arguments&) { return false; }
Operand NotAvailable(Arguments&) { return ErrorOf(cell_error::kNA); }

template <bool OnlyNotAvailable>
Operand IfError(Arguments& args) {
    const Variant value = args.Value(0);
    const bool caught = value.Type() == VarType::Error && (!OnlyNotAvailable || value.ErrorCode() == cell_error::kNA);
    if (!caught) return value;
    return args.Value(1);
}

enum class Test { Error, Err, NotAvailable, Number, Text, Blank, Logical };

template <Test What>
Operand Is(Arguments& args) {
    const Variant value = args.Value(0);
    switch (What) {
        case Test::Error: return value.Type() == VarType::Error;
        case Test::Err: return value.Type() == VarType::Error && value.ErrorCode() != cell_error::kNA;
        case Test::NotAvailable: return value.Type() == VarType::Error && value.ErrorCode() == cell_error::kNA;
        case Test::Number: return value.Type() == VarType::Double;
        case Test::Text: return value.IsString();
        case Test::Blank: return value.IsEmpty();
        case Test::Logical: return value.Type() == VarType::Boolean;
    }
    return false;
}

Operand Choose(Arguments& args) {
    const NumberOrError index = args.Number(0);
    if (index.error) return ErrorOf(index.error);
    const double choice = Whole(index.value);
    if (choice < 1 || choice > double(args.Count() - 1)) return ErrorOf(cell_error::kValue);
    return args[static_cast<size_t>(choice)];
}

constexpr FunctionSpec kLogic[] = {
    {"IF", If, 1, 3, kElementwise},
    {"AND", And, 1, kAnyCount},
    {"OR", Or, 1, kAnyCount},
    {"XOR", Xor, 1, kAnyCount, kNewer},
    {"NOT", Not, 1, 1, kElementwise},
    {"TRUE", True, 0, 0},
    {"FALSE", False, 0, 0},
    {"NA", NotAvailable, 0, 0},
    {"IFERROR", IfError<false>, 2, 2, kElementwise},
    {"IFNA", IfError<true>, 2, 2, kElementwise | kNewer},
    {"ISERROR", Is<Test::Error>, 1, 1, kElementwise},
    {"ISERR", Is<Test::Err>, 1, 1, kElementwise},
    {"ISNA", Is<Test::NotAvailable>, 1, 1, kElementwise},
    {"ISNUMBER", Is<Test::Number>, 1, 1, kElementwise},
    {"ISTEXT", Is<Test::Text>, 1, 1, kElementwise},
    {"ISBLANK", Is<Test::Blank>, 1, 1, kElementwise},
    {"ISLOGICAL", Is<Test::Logical>, 1, 1, kElementwise},
    {"CHOOSE", Choose, 2, kAnyCount, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> LogicFunctions() { return kLogic; }

}  // namespace torvane::suite
