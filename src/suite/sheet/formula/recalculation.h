// Recalculation of a workbook's formula cells. A Recalculator parses the formulas once (the cells of a block
// of copied formulas share one tree), builds the graph of what each reads and keeps both up to date as
// cells are set through it; a recalculation calculates only the formulas that are dirty (those that read,
// directly or through others, a cell that changed) and the volatile ones (TODAY, NOW, OFFSET, INDIRECT),
// each after what it reads. An array formula fills its area with the array it gives; the array of a
// dynamic one (FILTER, SORT, ...) spills from its cell as far as it reaches, or gives #SPILL! where cells in
// the way hold something. An area that many formulas read is summed, counted or read into an array once
// per recalculation. A cell that reads itself, directly or around a circle, reads 0 there instead of hanging, as
// the applications that write workbooks show circular cells while they do not iterate, and is reported; a
// workbook whose calculation settings say to iterate has its circles calculated round after round instead;
// a recalculation that would go beyond the calculation limits stops with sheet_errc::kCalculationTooLarge.
//
// The workbook is the Recalculator's to change while it lives: cells set around it, names or sheets
// changed, are seen only by a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "suite/sheet/formula/dependency_graph.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

class Recalculator final : private FormulaEvaluator {
public:
    // Parses the workbook's formulas and builds their graph. Formula cells that have no value yet count as
    // dirty, and so does whatever reads them.
    explicit Recalculator(Workbook& book, FunctionHook hook = {},
                          const CalculationLimits& limits = ProcessCalculationLimits());

    // The hook for unknown functions in the recalculations from now on.
    void UseHook(FunctionHook hook) { SetHook(std::move(hook)); }

    // Edits: the cell takes the value (Empty clears it) or the formula, and what reads it becomes dirty.
    void SetValue(size_t sheet, CellRef ref, const Variant& value);
    void SetFormula(size_t sheet, CellRef ref, std::string_view formula);

    // Calculates the dirty and the volatile formulas.
    void Recalculate();
    // Calculates every formula.
    void RecalculateAll();

    [[nodiscard]] size_t FormulaCount() const { return cells_.size() - free_.size(); }
    // How many distinct trees the formulas share.
    [[nodiscard]] size_t TreeCount() const { return shared_.size(); }
    // How many formulas the last recalculation calculated.
    [[nodiscard]] size_t CalculatedCount() const { return calculated_; }
    // The cells that the last recalculation met around a circle of formulas, by sheet and cell.
    [[nodiscard]] const std::set<std::pair<size_t, CellRef>>& CircularCells() const { return circularCells_; }

private:
    // One tree for the cells of a block of like formulas, written for the anchor cell.
    struct Shared {
        FormulaTree tree;  // null for a formula that cannot be read
        CellRef anchor;
        bool isVolatile = false;
        bool spills = false;  // calls a function whose array spills (FILTER, SORT, ...)
        std::vector<const FormulaNode*> reads;  // its Reference and Name nodes
        // REF("C1",2) with a written address and sheet reads a known cell of another sheet.
        std::vector<std::pair<size_t, FormulaTree>> refTargets;
    };
    enum class State : uint8_t { Clean, Dirty, Computing, Free };
    struct FormulaCell {
        uint32_t shared = 0;
        uint32_t sheet = 0;
        CellRef ref;
        State state = State::Free;
    };
    struct Frame {
        FormulaId id;
        size_t begin = 0, next = 0, end = 0;
        bool expanded = false;
    };
    struct AreaCache {
        uint64_t summaryGeneration = 0, matrixGeneration = 0, indexGeneration = 0;
        AreaSummary summary;
        Matrix matrix;
        std::unique_ptr<CriteriaIndex> index;
        uint64_t checkedPass = 0;  // the pass in which its formula cells were found calculated
        uint64_t markedRound = 0;
    };

    uint32_t Intern(std::string_view formula, CellRef at);
    void CollectReads(Shared& shared, const FormulaNode& node, int nameDepth);
    FormulaId Place(size_t sheet, CellRef ref, uint32_t shared, State state);
    void RemoveFormulaAt(size_t sheet, CellRef ref);
    EvalContext ContextOf(const FormulaCell& cell) const;
    // Calls visit(Area) for every area that the formula reads as far as it is written.
    template <class Visit>
    void ForEachRead(const FormulaCell& cell, Visit&& visit);
    template <class Visit>
    void ForEachNameRead(const FormulaNode& node, const EvalContext& context, int depth, Visit&& visit);
    void AddReads(FormulaId id);
    // The cells whose values changed: what reads them becomes dirty, and what reads those.
    void Invalidate(std::vector<std::pair<size_t, CellRef>> changed);
    void MarkDirty(FormulaId id, std::vector<std::pair<size_t, CellRef>>& queue);
    void Compute(FormulaId start);
    void ExpandPrecedents(FormulaId id);
    void Calculate(FormulaId id);
    void FillArea(const FormulaCell& cell, const CellRange& area, const ValueMatrix& values);
    void Spill(const FormulaCell& cell, const ValueMatrix& values);
    AreaCache& CacheOf(AreaId id);
    void MarkCircle(FormulaId read);
    void Iterate();
    void InvalidateSpillsOver(size_t sheet, CellRef ref);
    void ForgetSpillAt(size_t sheet, CellRef ref);

    const Variant& FormulaCellValue(size_t sheet, CellRef ref, const Cell& cell) override;
    const AreaSummary* KeptSummary(const Area& area) override;
    Matrix KeptMatrix(const Area& area) override;
    const CriteriaIndex* KeptCriteriaIndex(const Area& area) override;

    Workbook& book_;
    std::vector<Shared> shared_;
    std::unordered_map<std::string, uint32_t> sharedByShape_;
    std::vector<FormulaCell> cells_;
    std::vector<FormulaId> free_;
    std::vector<FormulaId> volatile_;
    std::vector<FormulaId> dirty_;
    DependencyGraph graph_;
    std::vector<AreaCache> areaCaches_;
    uint64_t generation_ = 1;  // of the kept summaries and arrays; a full recalculation starts a new one
    uint64_t pass_ = 0;
    uint64_t round_ = 0;
    std::vector<Frame> stack_;
    std::vector<FormulaId> pending_;
    int nesting_ = 0;
    uint64_t circular_ = 0;  // circular reads met so far; a summary taken across one is not kept
    std::set<std::pair<size_t, CellRef>> circularCells_;
    std::unordered_set<FormulaId> inCircle_;
    std::optional<FormulaId> calculating_;  // the formula whose value is being worked out
    std::vector<std::pair<size_t, CellRef>> spilledInto_;  // cells that arrays spilled into anew this pass
    // Where each dynamic array would spill, also where it cannot: an edit there calculates it again.
    std::map<std::pair<size_t, CellRef>, CellRange> wanted_;
    size_t calculated_ = 0;
};

// A full recalculation of the workbook, as after loading it; the cells met around circles.
std::vector<std::pair<size_t, CellRef>> Recalculate(Workbook& book, const FunctionHook& hook = {});

}  // namespace torvane::suite
