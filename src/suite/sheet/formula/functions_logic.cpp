// Logic and information: IF and its kin evaluate only the branch they take; AND, OR and XOR gather truth
// values as SUM gathers numbers; the IS functions tell the kind of a value; CHOOSE picks an argument,
// references included.
#include <algorithm>
#include <cmath>

#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/model/defined_names.h"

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

// IFS(condition, value, ...): the value of the first condition that holds; #N/A when none does.
Operand Ifs(Arguments& args) {
    if (args.Count() % 2) return ErrorOf(cell_error::kValue);
    for (size_t index = 0; index < args.Count(); index += 2) {
        const BooleanOrError condition = args.Boolean(index);
        if (condition.error) return ErrorOf(condition.error);
        if (condition.value) return args[index + 1];
    }
    return ErrorOf(cell_error::kNA);
}

// SWITCH(expression, value, result, ..., default): the result of the first value equal to the expression's,
// of the same kind; else the default, or #N/A without one.
Operand Switch(Arguments& args) {
    const Variant wanted = args.Value(0);
    if (auto error = ErrorIn(wanted)) return *error;
    size_t index = 1;
    for (; index + 1 < args.Count(); index += 2) {
        const Variant value = args.Value(index);
        if (auto error = ErrorIn(value)) return *error;
        if (CompareValues(value, wanted) == 0) return args[index + 1];
    }
    if (index < args.Count()) return args[index];
    return ErrorOf(cell_error::kNA);
}

// N(value): a number as it is, TRUE as 1, anything else 0.
Operand AsN(Arguments& args) {
    const Variant value = args.Value(0);
    switch (value.Type()) {
        case VarType::Double: return value;
        case VarType::Boolean: return value.BoolValue() ? 1.0 : 0.0;
        case VarType::Error: return value;
        default: return 0.0;
    }
}

template <bool Even>
Operand Parity(Arguments& args) {
    const Variant value = args.Value(0);
    if (auto error = ErrorIn(value)) return *error;
    if (value.Type() == VarType::Boolean) return ErrorOf(cell_error::kValue);
    const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
    if (number.error) return ErrorOf(number.error);
    const bool even = std::fmod(std::trunc(std::fabs(number.value)), 2.0) == 0;
    return even == Even;
}

Operand IsNonText(Arguments& args) { return !args.Value(0).IsString(); }

Operand IsRef(Arguments& args) { return std::holds_alternative<Area>(args[0]); }

// TYPE(value): 1 number (an empty cell too), 2 text, 4 truth value, 16 error, 64 array.
Operand TypeOf(Arguments& args) {
    const Operand& operand = args[0];
    if (std::holds_alternative<Matrix>(operand)) return 64.0;
    if (const auto* area = std::get_if<Area>(&operand); area && !area->IsSingleCell()) return 16.0;
    const Variant value = args.Value(0);
    switch (value.Type()) {
        case VarType::String: return 2.0;
        case VarType::Boolean: return 4.0;
        case VarType::Error: return 16.0;
        default: return 1.0;
    }
}

// ERROR.TYPE(value): the number of an error value, #N/A for any other value.
Operand ErrorType(Arguments& args) {
    const Variant value = args.Value(0);
    if (value.Type() != VarType::Error) return ErrorOf(cell_error::kNA);
    switch (value.ErrorCode()) {
        case cell_error::kNull: return 1.0;
        case cell_error::kDiv0: return 2.0;
        case cell_error::kValue: return 3.0;
        case cell_error::kRef: return 4.0;
        case cell_error::kName: return 5.0;
        case cell_error::kNum: return 6.0;
        case cell_error::kNA: return 7.0;
        default: return ErrorOf(cell_error::kNA);
    }
}

// LET(name, value, ..., calculation): the calculation with each name standing for its value. The values
// are evaluated once, in order, each seeing the names before it; the calculation then runs on a copy of its
// tree in which the names are the values themselves (a reference stays a reference, fixed in place).
FormulaTree LiteralOf(FormulaEvaluator& evaluator, const Operand& operand) {
    auto node = std::make_unique<FormulaNode>();
    if (const auto* area = std::get_if<Area>(&operand)) {
        node->kind = NodeKind::Reference;
        node->sheet = evaluator.Book().SheetAt(area->sheet).Name();
        node->first = area->first;
        node->last = area->last;
        node->fixedParts = fixed::kFirstRow | fixed::kFirstColumn | fixed::kLastRow | fixed::kLastColumn;
        return node;
    }
    const auto scalar = [](FormulaNode& into, const Variant& value) {
        switch (value.Type()) {
            case VarType::Double: into.kind = NodeKind::Number, into.number = value.DoubleValue(); break;
            case VarType::String: into.kind = NodeKind::Text, into.text = value.StringValue(); break;
            case VarType::Boolean: into.kind = NodeKind::Boolean, into.boolean = value.BoolValue(); break;
            case VarType::Error: into.kind = NodeKind::Error, into.code = value.ErrorCode(); break;
            default: into.kind = NodeKind::Number, into.number = 0; break;
        }
    };
    if (const auto* matrix = std::get_if<Matrix>(&operand)) {
        node->kind = NodeKind::Array;
        node->rows = (*matrix)->Rows();
        node->columns = (*matrix)->Columns();
        node->depth = 2;
        evaluator.Charge(uint64_t(node->rows) * uint64_t(node->columns));
        for (int32_t row = 0; row < node->rows; ++row)
            for (int32_t column = 0; column < node->columns; ++column) {
                auto element = std::make_unique<FormulaNode>();
                scalar(*element, (*matrix)->At(row, column));
                node->children.push_back(std::move(element));
            }
        return node;
    }
    scalar(*node, std::get<Variant>(operand));
    return node;
}

// A LET name as compared: in upper case, without the prefix "_xlpm." that the current form gives it.
std::string LetName(const std::string& text) {
    std::string folded = FoldName(text);
    constexpr std::string_view kPrefix = "_XLPM.";
    if (folded.starts_with(kPrefix)) folded.erase(0, kPrefix.size());
    return folded;
}

FormulaTree WithName(const FormulaNode& node, const std::string& name, const FormulaNode& value) {
    if (!name.empty() && node.kind == NodeKind::Name && node.sheet.empty() && LetName(node.text) == name)
        return WithName(value, std::string(), value);
    auto copy = std::make_unique<FormulaNode>();
    copy->kind = node.kind;
    copy->op = node.op;
    copy->fixedParts = node.fixedParts;
    copy->boolean = node.boolean;
    copy->code = node.code;
    copy->rows = node.rows;
    copy->columns = node.columns;
    copy->number = node.number;
    copy->text = node.text;
    copy->sheet = node.sheet;
    copy->first = node.first;
    copy->last = node.last;
    copy->depth = 1;
    for (const auto& child : node.children) {
        copy->children.push_back(WithName(*child, name, value));
        copy->depth = std::max(copy->depth, copy->children.back()->depth + 1);
    }
    return copy;
}

Operand Let(Arguments& args) {
    if (args.Count() % 2 == 0) return ErrorOf(cell_error::kValue);
    const FormulaNode& call = args.Call();
    std::vector<FormulaTree> parts;
    for (size_t index = 0; index < args.Count(); ++index) {
        const FormulaNode& part = *call.children[index];
        if (index % 2 == 0 && index + 1 < args.Count() && (part.kind != NodeKind::Name || !part.sheet.empty()))
            return ErrorOf(cell_error::kName);
        parts.push_back(WithName(part, std::string(), part));
    }
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t index = 0; index + 1 < parts.size(); index += 2) {
        const std::string name = LetName(parts[index]->text);
        const FormulaTree value = LiteralOf(evaluator, evaluator.Eval(*parts[index + 1], args.Context()));
        for (size_t later = index + 3; later + 1 < parts.size(); later += 2)
            parts[later] = WithName(*parts[later], name, *value);
        parts.back() = WithName(*parts.back(), name, *value);
    }
    return evaluator.Eval(*parts.back(), args.Context());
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
    {"LET", Let, 3, kAnyCount, kNewer},
    {"IFS", Ifs, 2, kAnyCount, kNewer},
    {"SWITCH", Switch, 3, kAnyCount, kNewer},
    {"N", AsN, 1, 1, kElementwise},
    {"ISEVEN", Parity<true>, 1, 1, kElementwise},
    {"ISODD", Parity<false>, 1, 1, kElementwise},
    {"ISNONTEXT", IsNonText, 1, 1, kElementwise},
    {"ISREF", IsRef, 1, 1},
    {"TYPE", TypeOf, 1, 1},
    {"ERROR.TYPE", ErrorType, 1, 1, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> LogicFunctions() { return kLogic; }

}  // namespace torvane::suite
