// The functions that the formula engine knows itself, in families of their own files (math, subtotals,
// trigonometry, statistics, distributions, logic and information, lookup, text, date and time, finance,
// securities, database, engineering, dynamic arrays), each a table of specs joined here into one library by
// name. A function receives its arguments through Arguments, which evaluates each when first asked, so that
// IF and IFERROR evaluate only what they use. Functions the library lacks go to the evaluator's one hook.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_values.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {

class Arguments;
using FunctionBody = Operand (*)(Arguments& args);

namespace function_flag {
inline constexpr uint8_t kVolatile = 1;        // calculated at every recalculation: TODAY, NOW, OFFSET, INDIRECT
inline constexpr uint8_t kArrayArguments = 2;  // its arguments are evaluated as arrays: SUMPRODUCT
inline constexpr uint8_t kElementwise = 4;     // given arrays where it takes values, it works element by element
inline constexpr uint8_t kNewer = 8;           // newer than the current form's first edition: kept as _xlfn.NAME
inline constexpr uint8_t kSpills = 16;         // its array spills from the formula's cell: FILTER, SORT, SEQUENCE
}  // namespace function_flag

inline constexpr uint8_t kAnyCount = 255;

struct FunctionSpec {
    std::string_view name;
    FunctionBody body;
    uint8_t minArgs = 0, maxArgs = kAnyCount;
    uint8_t flags = 0;
    // The arguments (bit n for argument n) that take areas as areas even element by element, as VLOOKUP's
    // table does.
    uint32_t areaArgs = 0;
};

// The built-in function of that upper-case name (without a _xlfn. prefix); -1 when there is none.
[[nodiscard]] int32_t FindFunction(std::string_view name);
[[nodiscard]] const FunctionSpec& FunctionAt(int32_t index);
// Whether the current form writes the function with the _xlfn. prefix, and the names of all such functions.
[[nodiscard]] bool IsNewerFunction(std::string_view name);
[[nodiscard]] std::span<const std::string_view> NewerFunctionNames();

// The families, each in its own file.
[[nodiscard]] std::span<const FunctionSpec> MathFunctions();
[[nodiscard]] std::span<const FunctionSpec> StatisticsFunctions();
[[nodiscard]] std::span<const FunctionSpec> LogicFunctions();
[[nodiscard]] std::span<const FunctionSpec> LookupFunctions();
[[nodiscard]] std::span<const FunctionSpec> TextFunctions();
[[nodiscard]] std::span<const FunctionSpec> DateFunctions();
[[nodiscard]] std::span<const FunctionSpec> FinanceFunctions();
[[nodiscard]] std::span<const FunctionSpec> SubtotalFunctions();
[[nodiscard]] std::span<const FunctionSpec> TrigonometryFunctions();
[[nodiscard]] std::span<const FunctionSpec> DistributionFunctions();
[[nodiscard]] std::span<const FunctionSpec> DatabaseFunctions();
[[nodiscard]] std::span<const FunctionSpec> EngineeringFunctions();
[[nodiscard]] std::span<const FunctionSpec> SecuritiesFunctions();
[[nodiscard]] std::span<const FunctionSpec> DynamicArrayFunctions();

// Where a value that a function walks comes from: given as it is, a cell of a reference, or an element of
// an array. The three count differently: SUM adds the text "3" given directly, but passes over it in a cell.
enum class Source : uint8_t { Direct, Reference, Array };

// An argument that may be left off the end of the call, with the value it then has.
template <class T>
struct Optional {
    T& out;
    T fallback;
};
template <class T>
Optional(T&, T) -> Optional<T>;
// An argument that Read passes over, such as an area that the function walks itself.
struct Skip {};

class Arguments {
public:
    Arguments(FormulaEvaluator& evaluator, const FormulaNode& call, const EvalContext& context)
        : evaluator_(evaluator), call_(call), context_(context) {
        if (call.children.size() > kInline) more_.resize(call.children.size() - kInline);
    }
    // With the operands given: one element each, when a function is applied element by element.
    Arguments(FormulaEvaluator& evaluator, const FormulaNode& call, const EvalContext& context,
              std::vector<std::optional<Operand>> operands)
        : Arguments(evaluator, call, context) {
        for (size_t i = 0; i < operands.size() && i < call.children.size(); ++i) Slot(i) = std::move(operands[i]);
    }

    [[nodiscard]] size_t Count() const { return call_.children.size(); }
    // Given and not left out: IF(A1,,2) leaves out its second argument.
    [[nodiscard]] bool Has(size_t index) const {
        return index < Count() && call_.children[index]->kind != NodeKind::Missing;
    }
    // The argument evaluated (once); Empty for one left out or beyond the last.
    [[nodiscard]] const Operand& operator[](size_t index);
    [[nodiscard]] Variant Value(size_t index);
    [[nodiscard]] NumberOrError Number(size_t index) { return AsNumber(Value(index), evaluator_.Dates()); }
    [[nodiscard]] TextOrError Text(size_t index) { return AsText(Value(index)); }
    [[nodiscard]] BooleanOrError Boolean(size_t index) { return AsBoolean(Value(index)); }
    // Reads the arguments from the first on into numbers (double), texts (std::string), truth values (bool)
    // or values as they are (Variant); Optional gives the value of one left off the end. The first error
    // value met is the answer, and the reading stops there.
    template <class... Out>
    [[nodiscard]] std::optional<Variant> Read(Out&&... out) {
        std::optional<Variant> error;
        size_t index = 0;
        ((error = error ? error : ReadOne(index++, out)), ...);
        return error;
    }
    // Calls take(const Variant&, Source) for every value of the argument: itself, every cell of an area
    // that holds something, every element of an array. The first answer take gives ends the walk and is
    // returned.
    template <class Take>
    std::optional<Variant> ForEach(size_t index, Take&& take) {
        const Operand& operand = (*this)[index];
        if (const auto* value = std::get_if<Variant>(&operand)) return take(*value, Source::Direct);
        if (const auto* matrix = std::get_if<Matrix>(&operand)) {
            for (const Variant& element : (*matrix)->Values())
                if (auto answer = take(element, Source::Array)) return answer;
            return std::nullopt;
        }
        std::optional<Variant> answer;
        evaluator_.ForEachValue(std::get<Area>(operand), [&](CellRef, const Variant& value) {
            if (!answer) answer = take(value, Source::Reference);
        });
        return answer;
    }
    // The same for every argument in turn.
    template <class Take>
    std::optional<Variant> ForEachOfAll(Take&& take) {
        for (size_t index = 0; index < Count(); ++index)
            if (auto answer = ForEach(index, take)) return answer;
        return std::nullopt;
    }

    [[nodiscard]] FormulaEvaluator& Evaluator() { return evaluator_; }
    [[nodiscard]] const EvalContext& Context() const { return context_; }
    [[nodiscard]] const FormulaNode& Call() const { return call_; }

private:
    std::optional<Variant> ReadOne(size_t index, double& out);
    std::optional<Variant> ReadOne(size_t index, std::string& out);
    std::optional<Variant> ReadOne(size_t index, bool& out);
    std::optional<Variant> ReadOne(size_t index, Variant& out);
    std::optional<Variant> ReadOne(size_t, Skip&) { return std::nullopt; }
    template <class T>
    std::optional<Variant> ReadOne(size_t index, Optional<T>& optional) {
        if (index >= Count()) {
            optional.out = optional.fallback;
            return std::nullopt;
        }
        return ReadOne(index, optional.out);
    }
    template <class T>
    std::optional<Variant> ReadOne(size_t index, Optional<T>&& optional) {
        return ReadOne(index, optional);
    }

    // Most calls have few arguments: theirs stay here rather than in memory of their own.
    static constexpr size_t kInline = 4;
    std::optional<Operand>& Slot(size_t index) { return index < kInline ? inline_[index] : more_[index - kInline]; }

    FormulaEvaluator& evaluator_;
    const FormulaNode& call_;
    const EvalContext& context_;
    std::array<std::optional<Operand>, kInline> inline_;
    std::vector<std::optional<Operand>> more_;
};

// What the functions answer with.
[[nodiscard]] inline Variant ErrorOf(int32_t code) { return Variant::Error(code); }
// A text, or #VALUE! beyond the 32,767 characters that a cell holds.
[[nodiscard]] Variant TextResult(std::string text);
// The first error among the values, if any.
[[nodiscard]] inline std::optional<Variant> ErrorIn(const Variant& value) {
    if (value.Type() == VarType::Error) return value;
    return std::nullopt;
}

// The value of a call of a built-in function, element by element where it takes arrays inside SUMPRODUCT.
[[nodiscard]] Operand CallFunction(FormulaEvaluator& evaluator, const FunctionSpec& spec, const FormulaNode& call,
                                   const EvalContext& context);

}  // namespace torvane::suite
