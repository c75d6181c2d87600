#include "suite/sheet/formula/recalculation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/formula_shape.h"
#include "suite/sheet/formula/function_library.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {
namespace {

// Cells that a formula reads through a value worked out only while it runs (OFFSET, INDIRECT, REF with a
// computed address) are calculated when first read; this many such calculations may nest before the
// innermost is given up as circular.
constexpr int kMaxNesting = 32;
// Names may lead to other names, even back to themselves; this depth ends the recursion in
// CollectReads and ForEachNameRead.
constexpr int kMaxNameDepth = 8;

// What a cell read around a circle gives while the workbook does not iterate: 0, as the applications that
// write workbooks show it.
const Variant& Circular() {
    static const Variant circular(0.0);
    return circular;
}

// True for the form REF("C1",2), where both arguments are written constants, so the cell is known
// before anything is calculated.
bool IsLiteralRef(const FormulaNode& node) {
    return node.kind == NodeKind::Call && node.text == "REF" && node.children.size() == 2 &&
           node.children[0]->kind == NodeKind::Text && node.children[1]->kind == NodeKind::Number;
}

}  // namespace

Recalculator::Recalculator(Workbook& book, FunctionHook hook, const CalculationLimits& limits)
    : FormulaEvaluator(book, std::move(hook), limits), book_(book) {
    std::vector<FormulaId> unvalued;
    for (size_t sheet = 0; sheet < book_.SheetCount(); ++sheet) {
        book_.SheetAt(sheet).ForEachCell([&](CellRef ref, const Cell& cell) {
            if (cell.formula.empty()) return;
            // A cell that comes with a value is taken as up to date; only RecalculateAll, an edit
            // or a dirty precedent makes it calculate again.
            const bool valued = !cell.value.IsEmpty();
            const FormulaId id = Place(sheet, ref, Intern(cell.formula, ref), valued ? State::Clean : State::Dirty);
            if (!valued) unvalued.push_back(id);
        });
    }
    for (FormulaId id = 0; id < cells_.size(); ++id) AddReads(id);
    std::vector<std::pair<size_t, CellRef>> changed;
    for (FormulaId id : unvalued) changed.emplace_back(cells_[id].sheet, cells_[id].ref);
    // The formulas without a value are dirty already, but MarkDirty does not queue dirty cells.
    // They are therefore passed here as changed, so that their readers are reached even if those
    // have values.
    Invalidate(std::move(changed));
}

uint32_t Recalculator::Intern(std::string_view formula, CellRef at) {
    const auto shape = FormulaShape(formula, at);
    // Formulas that have no shape share the empty key, and with it one entry without a tree.
    const std::string key = shape ? *shape : std::string();
    if (auto it = sharedByShape_.find(key); it != sharedByShape_.end()) return it->second;
    Shared shared;
    // The first cell seen with this shape. ContextOf measures the shift of the others from it.
    shared.anchor = at;
    if (shape) {
        try {
            shared.tree = FormulaParser::Parse(formula);
        } catch (const FormulaLexError&) {
            // A formula that cannot be read keeps no tree and gives #NAME?.
        } catch (const FormulaParseError&) {
            // The same.
        }
    }
    // The collected reads point into the tree, so its nodes must keep their addresses when the
    // entry moves into shared_ and when that vector grows.
    if (shared.tree) CollectReads(shared, *shared.tree, 0);
    const auto index = static_cast<uint32_t>(shared_.size());
    shared_.push_back(std::move(shared));
    sharedByShape_.emplace(key, index);
    // Entries are only added, not removed, so an index held by a FormulaCell stays good. A tree
    // whose last cell has gone still counts in TreeCount.
    return index;
}

// What a tree reads as written, and whether it must be calculated every time: a volatile function, a REF
// whose address is worked out, or an area joined by the range operator (A1:INDEX(...)), whose cells are
// known only while it runs.
void Recalculator::CollectReads(Shared& shared, const FormulaNode& node, int nameDepth) {
    switch (node.kind) {
        case NodeKind::Reference: shared.reads.push_back(&node); return;
        case NodeKind::Name: {
            shared.reads.push_back(&node);
            if (nameDepth >= kMaxNameDepth) return;
            // A name that leads to something volatile makes the formula volatile.
            const DefinedName* name = node.sheet.empty() ? book_.Names().Find(node.text) : nullptr;
            for (size_t sheet = 0; !name && sheet < book_.SheetCount(); ++sheet)
                name = book_.SheetAt(sheet).Names().Find(node.text);
            if (name)
                if (const FormulaNode* tree = NameTree(*name)) {
                    Shared probe;
                    CollectReads(probe, *tree, nameDepth + 1);
                    shared.isVolatile = shared.isVolatile || probe.isVolatile;
                }
            return;
        }
        case NodeKind::Binary:
            if (node.op == BinaryOp::Range) shared.isVolatile = true;
            break;
        case NodeKind::Call:
            if (IsLiteralRef(node)) {
                const double number = node.children[1]->number;
                if (number >= 1 && number <= static_cast<double>(book_.SheetCount())) {
                    try {
                        shared.refTargets.emplace_back(static_cast<size_t>(number) - 1,
                                                       FormulaParser::Parse(node.children[0]->text));
                    } catch (const std::runtime_error&) {
                        // An address that cannot be read reads no cell: REF gives #REF! for it.
                    }
                }
                return;
            }
            if (node.text == "REF" || (node.code >= 0 && (FunctionAt(node.code).flags & function_flag::kVolatile)))
                shared.isVolatile = true;
            if (node.code >= 0 && (FunctionAt(node.code).flags & function_flag::kSpills)) shared.spills = true;
            break;
        default: break;
    }
    for (const auto& child : node.children) CollectReads(shared, *child, nameDepth);
}

FormulaId Recalculator::Place(size_t sheet, CellRef ref, uint32_t shared, State state) {
    FormulaId id = 0;
    // A formula that replaces another in the same cell keeps its id; otherwise a freed id is used
    // before cells_ grows.
    if (auto existing = graph_.FormulaAt(sheet, ref)) {
        id = *existing;
    } else if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<FormulaId>(cells_.size());
        cells_.emplace_back();
    }
    cells_[id] = FormulaCell{shared, static_cast<uint32_t>(sheet), ref, state};
    graph_.PlaceFormula(sheet, ref, id);
    // The list may come to hold an id twice, or one whose formula has since changed. Recalculate
    // drops the freed and no longer volatile ones, and a repeated id does no harm because the
    // cell's state is checked.
    if (shared_[shared].isVolatile) volatile_.push_back(id);
    if (state == State::Dirty) dirty_.push_back(id);
    return id;
}

void Recalculator::RemoveFormulaAt(size_t sheet, CellRef ref) {
    const auto id = graph_.FormulaAt(sheet, ref);
    if (!id) return;
    graph_.RemoveFormula(sheet, ref);
    // The id may still stand in dirty_ and volatile_. The Free state makes the loops over them
    // pass it by until the id is used again.
    cells_[*id].state = State::Free;
    free_.push_back(*id);
}

EvalContext Recalculator::ContextOf(const FormulaCell& cell) const {
    const CellRef anchor = shared_[cell.shared].anchor;
    EvalContext context;
    context.sheet = cell.sheet;
    context.cell = cell.ref;
    // With the anchor in row 0, a cell in row 4 gets a shift of 4, which carries the anchor's
    // references along to the cell.
    context.rowShift = cell.ref.row - anchor.row;
    context.columnShift = cell.ref.column - anchor.column;
    return context;
}

template <class Visit>
void Recalculator::ForEachNameRead(const FormulaNode& node, const EvalContext& context, int depth, Visit&& visit) {
    const auto resolved = ResolveName(node, context.sheet);
    if (!resolved || depth >= kMaxNameDepth) return;
    const FormulaNode* tree = NameTree(*resolved->first);
    if (!tree) return;
    // No shift is set: the name's tree was not written for the reading cell. The sheet is the one
    // that ResolveName returned with the name.
    EvalContext nameContext;
    nameContext.sheet = resolved->second;
    // The tree is walked with a list of its own; only a step to another name recurses and uses up
    // depth.
    std::vector<const FormulaNode*> nodes{tree};
    while (!nodes.empty()) {
        const FormulaNode* at = nodes.back();
        nodes.pop_back();
        if (at->kind == NodeKind::Reference) {
            if (auto area = ResolveReference(*at, nameContext)) visit(*area);
        } else if (at->kind == NodeKind::Name) {
            ForEachNameRead(*at, nameContext, depth + 1, visit);
        }
        for (const auto& child : at->children) nodes.push_back(child.get());
    }
}

template <class Visit>
void Recalculator::ForEachRead(const FormulaCell& cell, Visit&& visit) {
    // A reference into shared_, so visit must not intern formulas, which could move the entries.
    const Shared& shared = shared_[cell.shared];
    const EvalContext context = ContextOf(cell);
    for (const FormulaNode* node : shared.reads) {
        if (node->kind == NodeKind::Reference) {
            if (auto area = ResolveReference(*node, context)) visit(*area);
        } else {
            ForEachNameRead(*node, context, 0, visit);
        }
    }
    for (const auto& [sheet, target] : shared.refTargets) {
        if (!target) continue;
        EvalContext targetContext;
        // The address is text inside the formula and does not shift with the cell, so only the
        // sheet is set.
        targetContext.sheet = sheet;
        if (target->kind == NodeKind::Reference) {
            if (auto area = ResolveReference(*target, targetContext)) visit(*area);
        } else if (target->kind == NodeKind::Name) {
            ForEachNameRead(*target, targetContext, 0, visit);
        }
    }
}

void Recalculator::AddReads(FormulaId id) {
    if (cells_[id].state == State::Free) return;
    ForEachRead(cells_[id], [&](const Area& area) { graph_.AddRead(id, area); });
}

Recalculator::AreaCache& Recalculator::CacheOf(AreaId id) {
    // Areas appear as reads are added, so the caches grow on demand. Growing moves them: a
    // reference from an earlier call must not be used after anything that may call this again.
    if (areaCaches_.size() <= id) areaCaches_.resize(graph_.AreaCount());
    return areaCaches_[id];
}

void Recalculator::MarkDirty(FormulaId id, std::vector<std::pair<size_t, CellRef>>& queue) {
    FormulaCell& cell = cells_[id];
    if (cell.state != State::Clean) return;
    cell.state = State::Dirty;
    dirty_.push_back(id);
    queue.emplace_back(cell.sheet, cell.ref);
    // What reads the other cells of an array formula's area reads the formula.
    const auto& arrays = book_.SheetAt(cell.sheet).ArrayFormulas();
    if (const auto array = arrays.find(cell.ref); array != arrays.end())
        for (int32_t row = array->second.first.row; row <= array->second.last.row; ++row)
            for (int32_t column = array->second.first.column; column <= array->second.last.column; ++column)
                if (CellRef{row, column} != cell.ref) queue.emplace_back(cell.sheet, CellRef{row, column});
}

void Recalculator::Invalidate(std::vector<std::pair<size_t, CellRef>> queue) {
    ++round_;
    while (!queue.empty()) {
        const auto [sheet, ref] = queue.back();
        queue.pop_back();
        graph_.ForEachReaderOf(
            sheet, ref, [&](FormulaId reader) { MarkDirty(reader, queue); },
            [&](AreaId area) {
                AreaCache& cache = CacheOf(area);
                cache.summaryGeneration = cache.matrixGeneration = cache.indexGeneration = 0;
                if (cache.markedRound == round_) return;
                cache.markedRound = round_;
                for (FormulaId reader : graph_.ReadersOfArea(area)) MarkDirty(reader, queue);
            });
    }
}

// A dynamic array's cell that takes a value or another formula takes back what its array spilled.
void Recalculator::ForgetSpillAt(size_t sheet, CellRef ref) {
    wanted_.erase({sheet, ref});
    Sheet& cells = book_.SheetAt(sheet);
    const auto spilled = cells.ArrayFormulas().find(ref);
    if (spilled == cells.ArrayFormulas().end() || !cells.IsDynamicArray(ref)) return;
    const CellRange area = spilled->second;
    std::vector<std::pair<size_t, CellRef>> cleared;
    for (int32_t row = area.first.row; row <= area.last.row; ++row)
        for (int32_t column = area.first.column; column <= area.last.column; ++column)
            if (const CellRef at{row, column}; at != ref) {
                if (const Cell* inside = cells.Find(at); inside && inside->formula.empty()) cells.Clear(at);
                cleared.emplace_back(sheet, at);
            }
    Invalidate(std::move(cleared));
}

void Recalculator::SetValue(size_t sheet, CellRef ref, const Variant& value) {
    ForgetSpillAt(sheet, ref);
    RemoveFormulaAt(sheet, ref);
    book_.SheetAt(sheet).SetValue(ref, value);
    Invalidate({{sheet, ref}});
    InvalidateSpillsOver(sheet, ref);
}

// An edit in the area that a dynamic array spills into, or would where something was in its way: what the
// array spilled goes at once, so that the edited cell is in its way when it is calculated again.
void Recalculator::InvalidateSpillsOver(size_t sheet, CellRef ref) {
    std::vector<std::pair<size_t, CellRef>> queue;
    Sheet& cells = book_.SheetAt(sheet);
    for (const auto& [anchor, area] : wanted_) {
        if (anchor.first != sheet || anchor.second == ref || !area.Contains(ref)) continue;
        const auto id = graph_.FormulaAt(sheet, anchor.second);
        if (!id) continue;
        MarkDirty(*id, queue);
        const auto spilled = cells.ArrayFormulas().find(anchor.second);
        if (spilled == cells.ArrayFormulas().end() || !cells.IsDynamicArray(anchor.second)) continue;
        const CellRange before = spilled->second;
        for (int32_t row = before.first.row; row <= before.last.row; ++row)
            for (int32_t column = before.first.column; column <= before.last.column; ++column)
                if (const CellRef at{row, column}; at != anchor.second && at != ref) {
                    if (const Cell* inside = cells.Find(at); inside && inside->formula.empty()) cells.Clear(at);
                    queue.emplace_back(sheet, at);
                }
        cells.SetSpillArea(CellRange{anchor.second, anchor.second});
    }
    if (!queue.empty()) Invalidate(std::move(queue));
}

void Recalculator::SetFormula(size_t sheet, CellRef ref, std::string_view formula) {
    if (formula.empty() || formula == "=") return SetValue(sheet, ref, Variant());
    ForgetSpillAt(sheet, ref);
    book_.SheetAt(sheet).SetFormula(ref, formula);
    const FormulaId id = Place(sheet, ref, Intern(book_.SheetAt(sheet).Formula(ref), ref), State::Dirty);
    AddReads(id);
    Invalidate({{sheet, ref}});
    InvalidateSpillsOver(sheet, ref);
}

void Recalculator::RecalculateAll() {
    // Makes every kept summary and array out of date at once, without visiting them.
    ++generation_;
    dirty_.clear();
    for (FormulaId id = 0; id < cells_.size(); ++id) {
        if (cells_[id].state == State::Free) continue;
        cells_[id].state = State::Dirty;
        dirty_.push_back(id);
    }
    Recalculate();
}

void Recalculator::Recalculate() {
    StartAccount();
    ++pass_;
    calculated_ = 0;
    circularCells_.clear();
    inCircle_.clear();
    // Volatile formulas are calculated every time, and so is what reads them.
    std::vector<std::pair<size_t, CellRef>> changed;
    std::erase_if(volatile_, [&](FormulaId id) {
        const FormulaCell& cell = cells_[id];
        return cell.state == State::Free || !shared_[cell.shared].isVolatile;
    });
    for (FormulaId id : volatile_) {
        FormulaCell& cell = cells_[id];
        if (cell.state == State::Clean) {
            cell.state = State::Dirty;
            dirty_.push_back(id);
        }
        changed.emplace_back(cell.sheet, cell.ref);
    }
    Invalidate(std::move(changed));
    std::vector<FormulaId> work;
    work.swap(dirty_);
    spilledInto_.clear();
    try {
        for (FormulaId id : work)
            if (cells_[id].state == State::Dirty) Compute(id);
        if (book_.Design().calculation.iterate && !inCircle_.empty()) Iterate();
        // What reads cells that an array spilled into anew was perhaps calculated before: once more, for a
        // few rounds of arrays that spill into what other arrays read.
        for (int round = 0; round < 4 && !spilledInto_.empty(); ++round) {
            std::vector<std::pair<size_t, CellRef>> spilled;
            spilled.swap(spilledInto_);
            Invalidate(std::move(spilled));
            work.clear();
            work.swap(dirty_);
            for (FormulaId id : work)
                if (cells_[id].state == State::Dirty) Compute(id);
        }
    } catch (...) {
        // Stopped at a limit: what was left stays dirty for the next recalculation.
        for (FormulaId id = 0; id < cells_.size(); ++id)
            if (cells_[id].state == State::Computing) cells_[id].state = State::Dirty;
        for (FormulaId id : work)
            if (cells_[id].state == State::Dirty) dirty_.push_back(id);
        stack_.clear();
        pending_.clear();
        nesting_ = 0;
        throw;
    }
}

// The formula after everything it reads that is dirty, by a depth-first walk that keeps its own stack, so
// that a long chain of cells cannot exhaust the call stack.
void Recalculator::Compute(FormulaId start) {
    // A nested call shares the stack, so each run handles just the frames above its own base and
    // leaves the outer ones alone.
    const size_t base = stack_.size();
    cells_[start].state = State::Computing;
    stack_.push_back(Frame{start});
    while (stack_.size() > base) {
        Frame& frame = stack_.back();
        if (!frame.expanded) {
            frame.expanded = true;
            // Each frame owns the stretch of pending_ from begin to end; its children add theirs
            // above it and cut them off again when done.
            frame.begin = frame.next = pending_.size();
            ExpandPrecedents(frame.id);
            stack_.back().end = pending_.size();
            continue;
        }
        bool descended = false;
        while (frame.next < frame.end) {
            const FormulaId child = pending_[frame.next++];
            // A child may have been calculated since it was listed, or be Computing further down
            // the stack. The second case is a circle, left for the evaluation to meet: if A1 and
            // B1 read each other and A1 starts, B1 is calculated first and reads A1 as #REF!.
            if (cells_[child].state != State::Dirty) continue;
            cells_[child].state = State::Computing;
            stack_.push_back(Frame{child});  // frame is not used after this
            descended = true;
            break;
        }
        if (descended) continue;
        // Copied out because pop_back destroys the frame that the reference points to.
        const FormulaId id = frame.id;
        pending_.resize(frame.begin);
        stack_.pop_back();
        // The formula stays Computing while it is evaluated, which is how a read of itself is
        // noticed.
        Calculate(id);
    }
}

// The dirty formulas that the formula reads as written, onto pending_. A large area is looked through once a
// pass: after that its formulas are known to be calculated.
void Recalculator::ExpandPrecedents(FormulaId id) {
    ForEachRead(cells_[id], [&](const Area& area) {
        if (area.CellCount() > kMaxCellsAsEdges) {
            if (const auto kept = graph_.FindArea(area)) {
                AreaCache& cache = CacheOf(*kept);
                if (cache.checkedPass == pass_) return;
                cache.checkedPass = pass_;
            }
        }
        graph_.ForEachFormulaIn(area, [&](FormulaId inside) {
            Charge(1);
            if (cells_[inside].state == State::Dirty) pending_.push_back(inside);
        });
        // The cells of an array formula's area besides its own are filled by it.
        for (const auto& [anchor, range] : book_.SheetAt(area.sheet).ArrayFormulas()) {
            Charge(1);
            if (!range.Overlaps(CellRange{area.first, area.last})) continue;
            if (const auto inside = graph_.FormulaAt(area.sheet, anchor); inside && cells_[*inside].state == State::Dirty)
                pending_.push_back(*inside);
        }
    });
}

// An array formula's values fill its area: an array of one row (or column) repeats down (across) the area,
// a single value fills it all, and beyond the array's end there is #N/A.
void Recalculator::FillArea(const FormulaCell& cell, const CellRange& area, const ValueMatrix& values) {
    Sheet& sheet = book_.SheetAt(cell.sheet);
    for (int32_t row = area.first.row; row <= area.last.row; ++row)
        for (int32_t column = area.first.column; column <= area.last.column; ++column) {
            const CellRef at{row, column};
            Variant value = ElementFor(values, row - area.first.row, column - area.first.column);
            if (value.IsEmpty()) value = 0.0;
            if (value.IsString()) Memory().Take(value.StringValue().size());
            if (at == area.first)
                sheet.SetCachedValue(at, value);
            else if (const Cell* inside = sheet.Find(at); !inside || inside->formula.empty())
                sheet.SetValue(at, value);
        }
}

// A dynamic array spills from its cell into the cells beside and below as far as it reaches, where they
// are empty or held what it spilled before; where another value, formula or array is in the way, or the
// sheet ends, the cell gives #SPILL! and nothing spills.
void Recalculator::Spill(const FormulaCell& cell, const ValueMatrix& values) {
    Sheet& sheet = book_.SheetAt(cell.sheet);
    const CellRef anchor = cell.ref;
    std::optional<CellRange> before;
    if (const auto array = sheet.ArrayFormulas().find(anchor); array != sheet.ArrayFormulas().end())
        before = array->second;
    auto clearBefore = [&] {
        if (!before) return;
        for (int32_t row = before->first.row; row <= before->last.row; ++row)
            for (int32_t column = before->first.column; column <= before->last.column; ++column)
                if (const CellRef at{row, column}; at != anchor)
                    if (const Cell* inside = sheet.Find(at); inside && inside->formula.empty()) sheet.Clear(at);
    };
    const CellRange only{anchor, anchor};
    const int64_t lastRow = int64_t(anchor.row) + values.Rows() - 1, lastColumn = int64_t(anchor.column) + values.Columns() - 1;
    bool blocked = lastRow > kMaxRows || lastColumn > kMaxColumns;
    const CellRange area{anchor, CellRef{int32_t(std::min<int64_t>(lastRow, kMaxRows)), int32_t(std::min<int64_t>(lastColumn, kMaxColumns))}};
    wanted_[{cell.sheet, anchor}] = area;
    for (const auto& [other, range] : sheet.ArrayFormulas())
        if (other != anchor && range.Overlaps(area)) blocked = true;
    Charge(uint64_t(values.Rows()) * uint64_t(values.Columns()));
    sheet.ForEachCellIn(area.first, area.last, [&](CellRef at, const Cell& inside) {
        if (at == anchor || blocked) return;
        if (!inside.formula.empty() || (!inside.value.IsEmpty() && !(before && before->Contains(at)))) blocked = true;
    });
    clearBefore();
    // A single value spills nowhere: the cell keeps a plain formula.
    if (values.Rows() == 1 && values.Columns() == 1 && !blocked) {
        Variant value = values.At(0, 0);
        if (value.IsEmpty()) value = 0.0;
        if (before) sheet.SetFormula(anchor, std::string(sheet.Formula(anchor)), value);
        else sheet.SetCachedValue(anchor, value);
        return;
    }
    if (blocked) {
        sheet.SetCachedValue(anchor, Variant::Error(cell_error::kSpill));
        sheet.SetSpillArea(only);
        return;
    }
    FillArea(cell, area, values);
    sheet.SetSpillArea(area);
    if (before != area)
        for (int32_t row = area.first.row; row <= area.last.row; ++row)
            for (int32_t column = area.first.column; column <= area.last.column; ++column)
                if (!before || !before->Contains(CellRef{row, column})) spilledInto_.emplace_back(cell.sheet, CellRef{row, column});
}

void Recalculator::Calculate(FormulaId id) {
    const std::optional<FormulaId> outer = calculating_;
    calculating_ = id;
    struct Restore {
        std::optional<FormulaId>& calculating;
        std::optional<FormulaId> outer;
        ~Restore() { calculating = outer; }
    } restore{calculating_, outer};
    FormulaCell& cell = cells_[id];
    const Shared& shared = shared_[cell.shared];
    const Sheet& sheet = book_.SheetAt(cell.sheet);
    if (shared.tree && (shared.spills || sheet.IsDynamicArray(cell.ref))) {
        Spill(cell, *EvaluateArray(*shared.tree, ContextOf(cell)));
        cell.state = State::Clean;
        ++calculated_;
        return;
    }
    const auto& arrays = sheet.ArrayFormulas();
    if (const auto array = arrays.find(cell.ref); array != arrays.end() && shared.tree) {
        const CellRange area = array->second;
        FillArea(cell, area, *EvaluateArray(*shared.tree, ContextOf(cell)));
        cell.state = State::Clean;
        ++calculated_;
        return;
    }
    Variant value = shared.tree ? Evaluate(*shared.tree, ContextOf(cell)) : Variant::Error(cell_error::kName);
    if (inCircle_.count(id) && !book_.Design().calculation.iterate) value = Circular();
    if (value.IsString()) Memory().Take(value.StringValue().size());
    book_.SheetAt(cell.sheet).SetCachedValue(cell.ref, value);
    cell.state = State::Clean;
    ++calculated_;
}

const Variant& Recalculator::FormulaCellValue(size_t sheet, CellRef ref, const Cell& cell) {
    const auto id = graph_.FormulaAt(sheet, ref);
    if (!id) return cell.value;
    switch (cells_[*id].state) {
        case State::Clean:
        case State::Free: return cell.value;
        case State::Computing:  // the cell reads itself
            ++circular_;
            MarkCircle(*id);
            // Iterating, a circle reads the values of the round before.
            return book_.Design().calculation.iterate ? cell.value : Circular();
        case State::Dirty:
            if (nesting_ >= kMaxNesting) {
                ++circular_;
                MarkCircle(*id);
                return Circular();
            }
            ++nesting_;
            Compute(*id);
            --nesting_;
            return cell.value;
    }
    return cell.value;
}

// With iteration on, the cells of the circles are calculated again, each round from the values of the one
// before, as many rounds as the workbook allows or until no value changes by as much as its delta; then
// what reads them follows their last values.
void Recalculator::Iterate() {
    const CalculationSettings& settings = book_.Design().calculation;
    std::vector<FormulaId> circle(inCircle_.begin(), inCircle_.end());
    std::sort(circle.begin(), circle.end());
    for (int32_t round = 1; round < settings.iterateCount; ++round) {
        double change = 0;
        for (FormulaId id : circle) {
            const Variant before = book_.SheetAt(cells_[id].sheet).Value(cells_[id].ref);
            cells_[id].state = State::Computing;
            Calculate(id);
            const Variant after = book_.SheetAt(cells_[id].sheet).Value(cells_[id].ref);
            if (before.Type() == VarType::Double && after.Type() == VarType::Double)
                change = std::max(change, std::fabs(after.DoubleValue() - before.DoubleValue()));
            else if (before != after)
                change = std::numeric_limits<double>::infinity();
        }
        if (change < settings.iterateDelta) break;
    }
    std::vector<std::pair<size_t, CellRef>> changed;
    for (FormulaId id : circle) changed.emplace_back(cells_[id].sheet, cells_[id].ref);
    Invalidate(std::move(changed));
    for (FormulaId id : circle) cells_[id].state = State::Clean;
    std::vector<FormulaId> readers;
    readers.swap(dirty_);
    for (FormulaId id : readers)
        if (cells_[id].state == State::Dirty) Compute(id);
}

// The circle closes at the formula read: it runs from the one being calculated back through those waiting
// for it, up to the one read. Each of them shows 0, as the applications show the cells of a circle.
void Recalculator::MarkCircle(FormulaId read) {
    auto mark = [&](FormulaId id) {
        inCircle_.insert(id);
        circularCells_.insert({cells_[id].sheet, cells_[id].ref});
    };
    if (calculating_) mark(*calculating_);
    if (calculating_ == read) return;
    for (auto frame = stack_.rbegin(); frame != stack_.rend(); ++frame) {
        mark(frame->id);
        if (frame->id == read) return;
    }
    mark(read);
}

const AreaSummary* Recalculator::KeptSummary(const Area& area) {
    if (area.CellCount() <= kMaxCellsAsEdges) return nullptr;  // kept as its cells, not as an area
    const auto id = graph_.FindArea(area);
    if (!id) return nullptr;
    if (CacheOf(*id).summaryGeneration == generation_) return &CacheOf(*id).summary;
    const uint64_t circularBefore = circular_;
    AreaSummary summary = Summarize(*this, area);
    // A circular #REF! depends on which cell is being calculated just now, so a summary that met
    // one would be wrong for other readers.
    if (circular_ != circularBefore) return nullptr;
    // Looked up afresh, because Summarize may have calculated cells and made areaCaches_ grow.
    AreaCache& cache = CacheOf(*id);
    cache.summary = summary;
    cache.summaryGeneration = generation_;
    return &cache.summary;
}

// Built once a recalculation for an area that formulas read, from a walk of its cells; not kept when the
// walk met a circle, whose values are not final.
const CriteriaIndex* Recalculator::KeptCriteriaIndex(const Area& area) {
    if (area.CellCount() <= kMaxCellsAsEdges) return nullptr;
    const auto id = graph_.FindArea(area);
    if (!id) return nullptr;
    if (CacheOf(*id).indexGeneration == generation_) return CacheOf(*id).index.get();
    const uint64_t circularBefore = circular_;
    auto index = std::make_unique<CriteriaIndex>();
    const int64_t columns = area.Columns();
    uint64_t bytes = 0;
    ForEachValue(area, [&](CellRef ref, const Variant& value) {
        const int64_t place = int64_t(ref.row - area.first.row) * columns + (ref.column - area.first.column);
        if (value.Type() == VarType::Double) {
            index->numbers.emplace_back(value.DoubleValue(), place);
            bytes += sizeof(std::pair<double, int64_t>);
        } else if (value.IsString()) {
            auto& places = index->texts[FoldName(value.StringValue())];
            if (places.empty()) bytes += value.StringValue().size() + 64;
            places.push_back(place);
            bytes += sizeof(int64_t);
        }
    });
    Memory().Take(bytes);
    std::sort(index->numbers.begin(), index->numbers.end());
    if (circular_ != circularBefore) {
        Memory().Give(bytes);
        return nullptr;
    }
    AreaCache& cache = CacheOf(*id);
    cache.index = std::move(index);
    cache.indexGeneration = generation_;
    return cache.index.get();
}

Matrix Recalculator::KeptMatrix(const Area& area) {
    if (area.CellCount() <= kMaxCellsAsEdges) return nullptr;
    const auto id = graph_.FindArea(area);
    if (!id) return nullptr;
    if (CacheOf(*id).matrixGeneration == generation_) return CacheOf(*id).matrix;
    const uint64_t circularBefore = circular_;
    const Area used = UsedPart(area);
    // The matrix has the size of the whole area, but storage is asked for the used part only, so a
    // whole column with ten filled rows stays small.
    auto matrix = NewMatrix(area.Rows(), area.Columns(), used.Rows(), used.Columns());
    ForEachValue(used, [&](CellRef ref, const Variant& value) {
        matrix->At(ref.row - used.first.row, ref.column - used.first.column) = value;
    });
    // Unlike a summary, an array that met a circle is still returned to this reader; it is just
    // not kept for the next.
    if (circular_ != circularBefore) return matrix;
    AreaCache& cache = CacheOf(*id);
    cache.matrix = matrix;
    cache.matrixGeneration = generation_;
    return cache.matrix;
}

std::vector<std::pair<size_t, CellRef>> Recalculate(Workbook& book, const FunctionHook& hook) {
    Recalculator recalculator(book, hook);
    recalculator.RecalculateAll();
    return {recalculator.CircularCells().begin(), recalculator.CircularCells().end()};
}

}  // namespace torvane::suite
