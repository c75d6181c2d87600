// The third stage of the formula engine: the value of a formula tree over a workbook. Numbers, texts,
// Booleans and references (to cells, areas, other sheets and defined names) are combined with the
// operators and the built-in functions SUM, MIN, MAX, AVERAGE, ABS, ROUND, IF, AND, OR, NOT, TRUE, FALSE
// and REF; a function the engine does not know goes to its one hook. Spreadsheet errors are values, not
// failures: a formula that cannot be read gives #NAME?, a circular reference #REF!.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/formula/formula_ast.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

// A function the engine does not know: its upper-case name and its evaluated arguments (a value each; an
// area of more than one cell as a two-dimensional array from 1). The answer is the function's value, or
// nothing when the hook does not know the function either, which gives #NAME?.
using FunctionHook = std::function<std::optional<Variant>(const std::string& name, std::vector<Variant>& args)>;

// Raised inside the evaluator when names lead into each other deeper than it follows; the evaluation
// turns it into #REF!, as it does with every circular reference.
class FormulaEvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FormulaEvaluator {
public:
    explicit FormulaEvaluator(const Workbook& book, FunctionHook hook = {});
    virtual ~FormulaEvaluator() = default;
    FormulaEvaluator(const FormulaEvaluator&) = delete;
    FormulaEvaluator& operator=(const FormulaEvaluator&) = delete;

    // The value of a formula text ("=SUM(A1:A3)", the equals sign may be left out) with references that
    // name no sheet on the sheet at that index (from 0): Double, String, Boolean or Error. A reference to
    // an empty cell gives 0, as a cell showing it would.
    [[nodiscard]] Variant Evaluate(std::string_view formula, size_t sheet);
    [[nodiscard]] Variant Evaluate(const FormulaNode& tree, size_t sheet);

protected:
    // The value of a formula cell that a formula reads: the value it last gave. A recalculation answers
    // with the freshly calculated one.
    virtual Variant FormulaCellValue(size_t sheet, CellRef ref, const Cell& cell);
    // The tree of a defined name's formula, parsed once; null when it cannot be read.
    const FormulaNode* NameTree(const DefinedName& name);
    // The defined name that a Name node means on that sheet, and the sheet that its references name.
    std::optional<std::pair<const DefinedName*, size_t>> ResolveName(const FormulaNode& node, size_t sheet) const;
    const Workbook& Book() const { return book_; }

private:
    struct Area {
        size_t sheet;
        CellRef first, last;
    };
    using Operand = std::variant<Variant, Area>;
    using BuiltIn = Variant (FormulaEvaluator::*)(const FormulaNode& call, size_t sheet);

    Operand Eval(const FormulaNode& node, size_t sheet);
    Variant Scalar(const FormulaNode& node, size_t sheet);
    Variant ValueOf(const Operand& operand);
    Variant CellValue(size_t sheet, CellRef ref);
    Operand Reference(const FormulaNode& node, size_t sheet);
    Operand Name(const FormulaNode& node, size_t sheet);
    Variant BinaryValue(const FormulaNode& node, size_t sheet);
    Variant Call(const FormulaNode& node, size_t sheet);
    Variant CallHook(const FormulaNode& node, size_t sheet);

    // Built-in functions (formula_functions.cpp).
    static const std::unordered_map<std::string_view, BuiltIn>& BuiltIns();
    // Hands take each argument's value, or for an area each value of its cells (inArea true); the first
    // error value that take answers with ends the walk and is its result.
    using ArgumentVisitor = std::function<std::optional<Variant>(const Variant& value, bool inArea)>;
    std::optional<Variant> VisitArguments(const FormulaNode& call, size_t sheet, const ArgumentVisitor& take);
    // The numbers of the arguments as SUM takes them; an error value when one argument is an error.
    std::optional<Variant> CollectNumbers(const FormulaNode& call, size_t sheet, std::vector<double>& numbers);
    std::optional<Variant> CollectBooleans(const FormulaNode& call, size_t sheet, std::vector<bool>& booleans);
    Variant Sum(const FormulaNode& call, size_t sheet);
    Variant Min(const FormulaNode& call, size_t sheet);
    Variant Max(const FormulaNode& call, size_t sheet);
    Variant Average(const FormulaNode& call, size_t sheet);
    Variant Abs(const FormulaNode& call, size_t sheet);
    Variant Round(const FormulaNode& call, size_t sheet);
    Variant If(const FormulaNode& call, size_t sheet);
    Variant And(const FormulaNode& call, size_t sheet);
    Variant Or(const FormulaNode& call, size_t sheet);
    Variant Not(const FormulaNode& call, size_t sheet);
    Variant True(const FormulaNode& call, size_t sheet);
    Variant False(const FormulaNode& call, size_t sheet);
    Variant Ref(const FormulaNode& call, size_t sheet);

    const Workbook& book_;
    FunctionHook hook_;
    std::unordered_map<const DefinedName*, FormulaTree> nameTrees_;
    int nameDepth_ = 0;
};

}  // namespace torvane::suite
