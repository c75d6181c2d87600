// The third stage of the formula engine: the value of a formula tree over a workbook. Numbers, texts,
// Booleans, arrays and references (to cells, areas, other sheets and defined names) are combined with the
// operators and the built-in functions of the function library (function_library.h); a function the engine
// does not know goes to its one hook. Spreadsheet errors are values, not failures: a formula that cannot be
// read gives #NAME?, a circular reference #REF!. Work and memory are held to the calculation limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/formula/calculation_limits.h"
#include "suite/sheet/formula/formula_ast.h"
#include "suite/sheet/formula/formula_operand.h"
#include "suite/sheet/model/date_serial.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

struct FunctionSpec;

// A function the engine does not know: its upper-case name and its evaluated arguments (a value each; an
// area of more than one cell as a two-dimensional array from 1). The answer is the function's value, or
// nothing when the hook does not know the function either, which gives #NAME?.
using FunctionHook = std::function<std::optional<Variant>(const std::string& name, std::vector<Variant>& args)>;

// Raised inside the evaluator when names lead into each other deeper than it follows, or formulas that
// calculate others on the way nest too deeply; the evaluation turns it into #REF!, as it does with every
// circular reference.
class FormulaEvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a formula is evaluated: the sheet that references without a sheet name mean; the cell that holds
// the formula, for ROW() and COLUMN() and for the one cell of an area that a single value is taken from;
// and, for a formula that a block of like formulas shares, how far this cell lies from the cell the formula
// was written for, which moves its relative references.
struct EvalContext {
    size_t sheet = 0;
    std::optional<CellRef> cell;
    int32_t rowShift = 0, columnShift = 0;
};

// How many of an area's values are numbers, their sum, least and greatest, how many cells hold anything
// and how many hold an empty text, and the first error value row by row: what SUM, COUNT, COUNTA,
// COUNTBLANK, AVERAGE, MIN and MAX need of an area, worked out in one walk.
struct AreaSummary {
    double sum = 0, compensation = 0;  // compensated (Neumaier) summation, as spreadsheets sum
    double min = 0, max = 0;
    int64_t numbers = 0, values = 0, emptyTexts = 0;
    int32_t firstError = 0;

    void AddNumber(double number);
    // Takes in the numbers of another summary (its counts of values are left alone).
    void Merge(const AreaSummary& other);
    [[nodiscard]] double Sum() const { return sum + compensation; }
};

// The places of an area's values by value, for the conditional aggregates (SUMIFS, COUNTIFS, ...) that ask
// the same area for the cells equal to one value each: texts by their upper case, numbers in their order,
// each place counted row by row from the area's top-left corner.
struct CriteriaIndex {
    std::unordered_map<std::string, std::vector<int64_t>> texts;
    std::vector<std::pair<double, int64_t>> numbers;  // by value, then place

    // The numbers that may equal the number to 15 digits: those within a hair of it, a wider one than the
    // rule's, so that each is to be checked.
    [[nodiscard]] std::span<const std::pair<double, int64_t>> NumbersNear(double number) const;
};

class FormulaEvaluator {
public:
    explicit FormulaEvaluator(const Workbook& book, FunctionHook hook = {},
                              const CalculationLimits& limits = ProcessCalculationLimits());
    virtual ~FormulaEvaluator() = default;
    FormulaEvaluator(const FormulaEvaluator&) = delete;
    FormulaEvaluator& operator=(const FormulaEvaluator&) = delete;

    // The value of a formula text ("=SUM(A1:A3)", the equals sign may be left out) with references that
    // name no sheet on the sheet at that index (from 0): Double, String, Boolean or Error. A reference to
    // an empty cell gives 0, as a cell showing it would.
    [[nodiscard]] Variant Evaluate(std::string_view formula, size_t sheet);
    // The same for the formula of a cell: its row and column count where the formula reads a whole area.
    [[nodiscard]] Variant Evaluate(std::string_view formula, size_t sheet, CellRef cell);
    [[nodiscard]] Variant Evaluate(const FormulaNode& tree, size_t sheet);
    [[nodiscard]] Variant Evaluate(const FormulaNode& tree, const EvalContext& context);
    // The values of an array formula, which fills an area: operators and functions take areas and arrays
    // element by element throughout, as inside SUMPRODUCT. A single value is an array of one.
    [[nodiscard]] Matrix EvaluateArray(const FormulaNode& tree, const EvalContext& context);

    // What the functions of the library use.
    [[nodiscard]] Operand Eval(const FormulaNode& node, const EvalContext& context);
    // One value of an operand: an area gives its one cell, or the cell in the formula's own row or column;
    // an array gives its first element.
    [[nodiscard]] Variant ValueOf(const Operand& operand, const EvalContext& context);
    [[nodiscard]] const Variant& CellValue(size_t sheet, CellRef ref);
    // Calls visit(CellRef, const Variant&) for each cell of the area that holds something, row by row.
    template <class Visit>
    void ForEachValue(const Area& area, Visit&& visit) {
        Charge(1);
        Book().SheetAt(area.sheet).ForEachCellIn(area.first, area.last, [&](CellRef ref, const Cell& cell) {
            Charge(1);
            if (!cell.formula.empty())
                visit(ref, FormulaCellValue(area.sheet, ref, cell));
            else if (!cell.value.IsEmpty())
                visit(ref, cell.value);
        });
    }
    [[nodiscard]] AreaSummary Summary(const Area& area);
    // Every value of an operand as an array; Empty where an area has an empty cell.
    [[nodiscard]] Matrix ToMatrix(const Operand& operand);
    // The values of an area that a recalculation keeps for the many formulas that read it; null for another.
    [[nodiscard]] Matrix KeptArray(const Area& area) { return KeptMatrix(area); }
    // The index of an area's values that a recalculation keeps for the criteria of many formulas; null when
    // it keeps none for the area.
    [[nodiscard]] const CriteriaIndex* KeptIndex(const Area& area) { return KeptCriteriaIndex(area); }
    // A new array, its memory taken from the calculation's budget; keptRows and keptColumns as ValueMatrix has them.
    [[nodiscard]] std::shared_ptr<ValueMatrix> NewMatrix(int32_t rows, int32_t columns);
    [[nodiscard]] std::shared_ptr<ValueMatrix> NewMatrix(int32_t rows, int32_t columns, int32_t keptRows,
                                                         int32_t keptColumns);
    // An area clipped to the cells its sheet holds: whole columns end at the last row in use.
    [[nodiscard]] Area UsedPart(const Area& area) const;
    void Charge(uint64_t steps) {
        work_ += steps;
        if (work_ > limits_.maxWork) RaiseWorkLimit(limits_.maxWork);
    }
    MemoryBudget& Memory() { return *memory_; }
    // Operators and functions that take arrays work element by element while this is on: inside SUMPRODUCT.
    [[nodiscard]] bool InArrayMode() const { return arrayMode_; }
    [[nodiscard]] const Workbook& Book() const { return book_; }
    // The index of the sheet of that name (in any letter case).
    [[nodiscard]] std::optional<size_t> SheetIndex(std::string_view name);
    // The date system of the workbook, from which its date serials count.
    [[nodiscard]] DateSystem Dates() const { return book_.Date1904() ? DateSystem::k1904 : DateSystem::k1900; }
    // The area that a Reference node means in the context; empty where its sheet does not exist or the
    // reference is moved off the sheet.
    [[nodiscard]] std::optional<Area> ResolveReference(const FormulaNode& node, const EvalContext& context);
    // A reference written as text (INDIRECT, REF): an address, an area or a defined name, on the sheet the
    // text names or else on sheet; #REF! for anything else.
    [[nodiscard]] Operand ReferenceFromText(std::string_view text, size_t sheet);
    // The value of an unknown function as the hook answers it.
    [[nodiscard]] Variant CallHook(const FormulaNode& call, const EvalContext& context);

protected:
    // The value of a formula cell that a formula reads: the value it last gave. A recalculation answers
    // with the freshly calculated one.
    virtual const Variant& FormulaCellValue(size_t sheet, CellRef ref, const Cell& cell);
    // A summary, or all values, kept for areas that many formulas read; null when the area has none, and
    // they are worked out.
    virtual const AreaSummary* KeptSummary(const Area&) { return nullptr; }
    virtual Matrix KeptMatrix(const Area&) { return nullptr; }
    virtual const CriteriaIndex* KeptCriteriaIndex(const Area&) { return nullptr; }
    void SetHook(FunctionHook hook) { hook_ = std::move(hook); }
    // The tree of a defined name's formula, parsed once; null when it cannot be read.
    const FormulaNode* NameTree(const DefinedName& name);
    // The defined name that a Name node means on that sheet, and the sheet that its references name.
    std::optional<std::pair<const DefinedName*, size_t>> ResolveName(const FormulaNode& node, size_t sheet);
    // A new account of work and memory, for each recalculation.
    void StartAccount();
    [[nodiscard]] static AreaSummary Summarize(FormulaEvaluator& evaluator, const Area& area);

private:
    // Sets the array mode for one evaluation and gives back the mode and the names' depth at its end.
    struct ModeScope;
    Variant EvaluateText(std::string_view formula, size_t sheet, std::optional<CellRef> cell);
    Operand Reference(const FormulaNode& node, const EvalContext& context);
    Operand ExternalReference(const FormulaNode& node, const EvalContext& context);
    Operand Name(const FormulaNode& node, const EvalContext& context);
    Operand Unary(const FormulaNode& node, const EvalContext& context);
    Operand BinaryValue(const FormulaNode& node, const EvalContext& context);
    Operand RangeValue(const FormulaNode& node, const EvalContext& context);
    Operand ArrayValue(const FormulaNode& node);
    Operand Call(const FormulaNode& node, const EvalContext& context);

    const Workbook& book_;
    FunctionHook hook_;
    CalculationLimits limits_;
    uint64_t work_ = 0;
    std::shared_ptr<MemoryBudget> memory_;
    bool arrayMode_ = false;
    std::unordered_map<const DefinedName*, std::pair<std::string, FormulaTree>> nameTrees_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> sheetIndex_;
    int nameDepth_ = 0;
    int evalDepth_ = 0;
    friend class Arguments;
    friend Operand CallFunction(FormulaEvaluator&, const FunctionSpec&, const FormulaNode&, const EvalContext&);
};

}  // namespace torvane::suite
