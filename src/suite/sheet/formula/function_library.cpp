#include "suite/sheet/formula/function_library.h"

#include <array>
#include <unordered_map>

#include "platform/automation/utf8.h"

namespace torvane::suite {
namespace {

constexpr size_t kMaxTextCharacters = 32767;

struct Library {
    std::vector<const FunctionSpec*> specs;
    std::unordered_map<std::string_view, int32_t> byName;
    std::vector<std::string_view> newer;

    Library() {
        for (auto family :
             {MathFunctions(), StatisticsFunctions(), LogicFunctions(), LookupFunctions(), TextFunctions(),
              DateFunctions(), FinanceFunctions(), SubtotalFunctions(), TrigonometryFunctions(),
              DistributionFunctions(), DatabaseFunctions(), EngineeringFunctions(), SecuritiesFunctions(),
              DynamicArrayFunctions()})
            for (const FunctionSpec& spec : family) {
                byName.emplace(spec.name, static_cast<int32_t>(specs.size()));
                specs.push_back(&spec);
                if (spec.flags & function_flag::kNewer) newer.push_back(spec.name);
            }
    }
};

const Library& TheLibrary() {
    static const Library library;
    return library;
}

bool IsScalarOperand(const Operand& operand) {
    if (std::holds_alternative<Variant>(operand)) return true;
    if (const auto* area = std::get_if<Area>(&operand)) return area->IsSingleCell();
    return false;
}

Operand Elementwise(FormulaEvaluator& evaluator, const FunctionSpec& spec, const FormulaNode& call,
                    const EvalContext& context, Arguments& args) {
    const size_t count = args.Count();
    std::vector<Matrix> matrices(count);
    int32_t rows = 0, columns = 0;  // none yet
    for (size_t i = 0; i < count; ++i) {
        const bool takesArea = i < 32 && (spec.areaArgs >> i & 1);
        const Operand& operand = args[i];
        if (takesArea || IsScalarOperand(operand)) continue;
        matrices[i] = evaluator.ToMatrix(operand);
        rows = rows ? Stretched(rows, matrices[i]->Rows()) : matrices[i]->Rows();
        columns = columns ? Stretched(columns, matrices[i]->Columns()) : matrices[i]->Columns();
    }
    if (rows == 0) return spec.body(args);
    auto result = evaluator.NewMatrix(rows, columns);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            std::vector<std::optional<Operand>> operands(count);
            for (size_t i = 0; i < count; ++i) {
                const Operand& operand = args[i];
                if (matrices[i])
                    operands[i] = Operand(ElementFor(*matrices[i], row, column));
                else if (IsScalarOperand(operand) && !std::holds_alternative<Variant>(operand))
                    operands[i] = Operand(evaluator.ValueOf(operand, context));
                else
                    operands[i] = operand;
            }
            Arguments element(evaluator, call, context, std::move(operands));
            Variant value = evaluator.ValueOf(spec.body(element), context);
            if (value.IsString()) evaluator.Memory().Take(value.StringValue().size());
            result->At(row, column) = std::move(value);
        }
    return Matrix(std::move(result));
}

}  // namespace

int32_t FindFunction(std::string_view name) {
    const Library& library = TheLibrary();
    const auto it = library.byName.find(name);
    return it == library.byName.end() ? -1 : it->second;
}

const FunctionSpec& FunctionAt(int32_t index) { return *TheLibrary().specs.at(static_cast<size_t>(index)); }

std::span<const std::string_view> NewerFunctionNames() { return TheLibrary().newer; }

bool IsNewerFunction(std::string_view name) {
    const int32_t index = FindFunction(name);
    return index >= 0 && (FunctionAt(index).flags & function_flag::kNewer);
}

const Operand& Arguments::operator[](size_t index) {
    static const Operand kLeftOut = Variant();
    if (index >= Count()) return kLeftOut;
    auto& operand = Slot(index);
    if (!operand) operand = evaluator_.Eval(*call_.children[index], context_);
    return *operand;
}

Variant Arguments::Value(size_t index) { return evaluator_.ValueOf((*this)[index], context_); }

std::optional<Variant> Arguments::ReadOne(size_t index, double& out) {
    const NumberOrError number = AsNumber(Value(index), evaluator_.Dates());
    if (number.error) return ErrorOf(number.error);
    out = number.value;
    return std::nullopt;
}

std::optional<Variant> Arguments::ReadOne(size_t index, std::string& out) {
    TextOrError text = AsText(Value(index));
    if (text.error) return ErrorOf(text.error);
    out = std::move(text.value);
    return std::nullopt;
}

std::optional<Variant> Arguments::ReadOne(size_t index, bool& out) {
    const BooleanOrError boolean = AsBoolean(Value(index));
    if (boolean.error) return ErrorOf(boolean.error);
    out = boolean.value;
    return std::nullopt;
}

std::optional<Variant> Arguments::ReadOne(size_t index, Variant& out) {
    out = Value(index);
    return ErrorIn(out);
}

Variant TextResult(std::string text) {
    if (text.size() > kMaxTextCharacters && CharacterCount(text) > kMaxTextCharacters)
        return ErrorOf(cell_error::kValue);
    return Variant(std::move(text));
}

Operand CallFunction(FormulaEvaluator& evaluator, const FunctionSpec& spec, const FormulaNode& call,
                     const EvalContext& context) {
    const size_t count = call.children.size();
    if (count < spec.minArgs || (spec.maxArgs != kAnyCount && count > spec.maxArgs)) return ErrorOf(cell_error::kValue);
    Arguments args(evaluator, call, context);
    if (spec.flags & function_flag::kArrayArguments) {
        const bool before = evaluator.arrayMode_;
        evaluator.arrayMode_ = true;
        try {
            for (size_t i = 0; i < count; ++i) (void)args[i];
        } catch (...) {
            evaluator.arrayMode_ = before;
            throw;
        }
        evaluator.arrayMode_ = before;
        return spec.body(args);
    }
    if (evaluator.InArrayMode() && (spec.flags & function_flag::kElementwise))
        return Elementwise(evaluator, spec, call, context, args);
    return spec.body(args);
}

}  // namespace torvane::suite
