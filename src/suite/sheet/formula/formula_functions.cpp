// The functions that the formula engine knows itself. Arguments follow the rules of spreadsheets: in an
// area only numbers count (texts, Booleans and empty cells are passed over), while a value given directly
// counts when it reads as a number; the first error among the arguments is the result.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include <fmt/format.h>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/formula_values.h"
#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

Variant ErrorOf(int32_t code) { return Variant::Error(code); }

// A number held to 15 significant digits, as spreadsheets hold the results they show, so that ROUND(2.675,2)
// gives 2.68 although the double below 2.675 is nearer.
// strtod, not stod: a number too small for a normal double is still a number, not a failure.
double Significant(double number) { return std::strtod(fmt::format("{:.15g}", number).c_str(), nullptr); }

}  // namespace

const std::unordered_map<std::string_view, FormulaEvaluator::BuiltIn>& FormulaEvaluator::BuiltIns() {
    static const std::unordered_map<std::string_view, BuiltIn> builtIns = {
        {"SUM", &FormulaEvaluator::Sum},     {"MIN", &FormulaEvaluator::Min},   {"MAX", &FormulaEvaluator::Max},
        {"AVERAGE", &FormulaEvaluator::Average}, {"ABS", &FormulaEvaluator::Abs}, {"ROUND", &FormulaEvaluator::Round},
        {"IF", &FormulaEvaluator::If},       {"AND", &FormulaEvaluator::And},   {"OR", &FormulaEvaluator::Or},
        {"NOT", &FormulaEvaluator::Not},     {"TRUE", &FormulaEvaluator::True}, {"FALSE", &FormulaEvaluator::False},
        {"REF", &FormulaEvaluator::Ref},
    };
    return builtIns;
}

std::optional<Variant> FormulaEvaluator::VisitArguments(const FormulaNode& call, size_t sheet,
                                                        const ArgumentVisitor& take) {
    for (const auto& argument : call.children) {
        const Operand operand = Eval(*argument, sheet);
        const Area* area = std::get_if<Area>(&operand);
        if (!area) {
            if (auto error = take(std::get<Variant>(operand), false)) return error;
            continue;
        }
        std::optional<Variant> error;
        book_.SheetAt(area->sheet).ForEachCellIn(area->first, area->last, [&](CellRef ref, const Cell&) {
            if (!error) error = take(CellValue(area->sheet, ref), true);
        });
        if (error) return error;
    }
    return std::nullopt;
}

std::optional<Variant> FormulaEvaluator::CollectNumbers(const FormulaNode& call, size_t sheet,
                                                        std::vector<double>& numbers) {
    return VisitArguments(call, sheet, [&](const Variant& value, bool inArea) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        if (inArea) {
            if (value.Type() == VarType::Double) numbers.push_back(value.DoubleValue());
            return std::nullopt;
        }
        const NumberOrError number = AsNumber(value);
        if (number.error) return ErrorOf(number.error);
        numbers.push_back(number.value);
        return std::nullopt;
    });
}

std::optional<Variant> FormulaEvaluator::CollectBooleans(const FormulaNode& call, size_t sheet,
                                                         std::vector<bool>& booleans) {
    return VisitArguments(call, sheet, [&](const Variant& value, bool inArea) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        const bool counts = inArea ? value.Type() == VarType::Double || value.Type() == VarType::Boolean : !value.IsEmpty();
        if (!counts) return std::nullopt;
        const BooleanOrError boolean = AsBoolean(value);
        if (boolean.error) return ErrorOf(boolean.error);
        booleans.push_back(boolean.value);
        return std::nullopt;
    });
}

Variant FormulaEvaluator::Sum(const FormulaNode& call, size_t sheet) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(call, sheet, numbers)) return *error;
    return NumberResult(std::accumulate(numbers.begin(), numbers.end(), 0.0));
}

Variant FormulaEvaluator::Min(const FormulaNode& call, size_t sheet) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(call, sheet, numbers)) return *error;
    return numbers.empty() ? 0.0 : *std::min_element(numbers.begin(), numbers.end());
}

Variant FormulaEvaluator::Max(const FormulaNode& call, size_t sheet) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(call, sheet, numbers)) return *error;
    return numbers.empty() ? 0.0 : *std::max_element(numbers.begin(), numbers.end());
}

Variant FormulaEvaluator::Average(const FormulaNode& call, size_t sheet) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(call, sheet, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kDiv0);
    return NumberResult(std::accumulate(numbers.begin(), numbers.end(), 0.0) / static_cast<double>(numbers.size()));
}

Variant FormulaEvaluator::Abs(const FormulaNode& call, size_t sheet) {
    if (call.children.size() != 1) return ErrorOf(cell_error::kValue);
    const NumberOrError number = AsNumber(Scalar(*call.children[0], sheet));
    return number.error ? ErrorOf(number.error) : Variant(std::fabs(number.value));
}

Variant FormulaEvaluator::Round(const FormulaNode& call, size_t sheet) {
    if (call.children.size() != 2) return ErrorOf(cell_error::kValue);
    const NumberOrError number = AsNumber(Scalar(*call.children[0], sheet));
    if (number.error) return ErrorOf(number.error);
    const NumberOrError digits = AsNumber(Scalar(*call.children[1], sheet));
    if (digits.error) return ErrorOf(digits.error);
    const double places = std::clamp(std::trunc(digits.value), -308.0, 308.0);
    const double scale = std::pow(10.0, places);
    // Halves go away from zero.
    const double rounded = std::round(Significant(number.value * scale)) / scale;
    return NumberResult(std::isfinite(rounded) ? Significant(rounded) : number.value);
}

Variant FormulaEvaluator::If(const FormulaNode& call, size_t sheet) {
    if (call.children.empty() || call.children.size() > 3) return ErrorOf(cell_error::kValue);
    const BooleanOrError condition = AsBoolean(Scalar(*call.children[0], sheet));
    if (condition.error) return ErrorOf(condition.error);
    // Only the branch taken is evaluated, so the other may hold what would fail.
    if (condition.value) return call.children.size() > 1 ? Scalar(*call.children[1], sheet) : Variant(true);
    return call.children.size() > 2 ? Scalar(*call.children[2], sheet) : Variant(false);
}

Variant FormulaEvaluator::And(const FormulaNode& call, size_t sheet) {
    std::vector<bool> booleans;
    if (auto error = CollectBooleans(call, sheet, booleans)) return *error;
    if (booleans.empty()) return ErrorOf(cell_error::kValue);
    return std::all_of(booleans.begin(), booleans.end(), [](bool b) { return b; });
}

Variant FormulaEvaluator::Or(const FormulaNode& call, size_t sheet) {
    std::vector<bool> booleans;
    if (auto error = CollectBooleans(call, sheet, booleans)) return *error;
    if (booleans.empty()) return ErrorOf(cell_error::kValue);
    return std::any_of(booleans.begin(), booleans.end(), [](bool b) { return b; });
}

Variant FormulaEvaluator::Not(const FormulaNode& call, size_t sheet) {
    if (call.children.size() != 1) return ErrorOf(cell_error::kValue);
    const BooleanOrError boolean = AsBoolean(Scalar(*call.children[0], sheet));
    return boolean.error ? ErrorOf(boolean.error) : Variant(!boolean.value);
}

Variant FormulaEvaluator::True(const FormulaNode& call, size_t) {
    return call.children.empty() ? Variant(true) : ErrorOf(cell_error::kValue);
}

Variant FormulaEvaluator::False(const FormulaNode& call, size_t) {
    return call.children.empty() ? Variant(false) : ErrorOf(cell_error::kValue);
}

// REF(content, sheet): the value of a cell address or a defined name, read on sheet n (from 1), as a
// report's functions fetch from another report. A sheet that does not exist gives #REF!.
Variant FormulaEvaluator::Ref(const FormulaNode& call, size_t sheet) {
    if (call.children.size() != 2) return ErrorOf(cell_error::kValue);
    const TextOrError content = AsText(Scalar(*call.children[0], sheet));
    if (content.error) return ErrorOf(content.error);
    const NumberOrError number = AsNumber(Scalar(*call.children[1], sheet));
    if (number.error) return ErrorOf(number.error);
    const double index = std::trunc(number.value);
    if (index < 1 || index > static_cast<double>(book_.SheetCount())) return ErrorOf(cell_error::kRef);
    FormulaTree tree;
    try {
        tree = FormulaParser::Parse(content.value);
    } catch (const std::runtime_error&) {
        return ErrorOf(cell_error::kRef);
    }
    if (tree->kind != NodeKind::Reference && tree->kind != NodeKind::Name) return ErrorOf(cell_error::kRef);
    return ValueOf(Eval(*tree, static_cast<size_t>(index) - 1));
}

}  // namespace torvane::suite
