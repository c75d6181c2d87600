/*
 * Keeps formula cells sorted by row within each sheet and column, and records which formulas read
 * which cells or areas. PlaceFormula and RemoveFormula keep the row order on which the binary
 * searches rely, and AddRead decides whether a read becomes edges per cell or one shared area.
 * Removing a formula takes away only its place; its reads stay recorded until Clear.
 */
#include "suite/sheet/formula/dependency_graph.h"

namespace torvane::suite {
namespace {

// Areas wider than this are looked through for every edit on their sheet rather than listed by column.
constexpr int32_t kMaxListedColumns = 64;

// The reference is good only until the same vector grows again.
template <class T>
T& Grown(std::vector<T>& items, size_t index) {
    if (items.size() <= index) items.resize(index + 1);
    return items[index];
}

auto RowLess = [](const auto& placed, int32_t row) { return placed.row < row; };

}  // namespace

void DependencyGraph::PlaceFormula(size_t sheet, CellRef ref, FormulaId id) {
    auto& cells = Grown(Grown(columns_, sheet), size_t(ref.column)).cells;
    // Formulas placed from the top row down are appended here without a search.
    if (cells.empty() || cells.back().row < ref.row) {
        cells.push_back({ref.row, id});
        return;
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), ref.row, RowLess);
    if (it != cells.end() && it->row == ref.row)
        it->id = id;
    else
        cells.insert(it, {ref.row, id});
}

void DependencyGraph::RemoveFormula(size_t sheet, CellRef ref) {
    if (sheet >= columns_.size() || size_t(ref.column) >= columns_[sheet].size()) return;
    auto& cells = columns_[sheet][size_t(ref.column)].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), ref.row, RowLess);
    if (it != cells.end() && it->row == ref.row) cells.erase(it);
}

std::optional<FormulaId> DependencyGraph::FormulaAt(size_t sheet, CellRef ref) const {
    if (sheet >= columns_.size() || size_t(ref.column) >= columns_[sheet].size()) return std::nullopt;
    const Column& column = columns_[sheet][size_t(ref.column)];
    const auto& cells = column.cells;
    // Tries the places just before, at and after the last hit; with hint 5 these are 4, 5 and 6.
    // The hint may be out of date after inserts or removals, so the bound and the row are both
    // checked.
    for (size_t place = column.hint > 0 ? column.hint - 1 : 0; place < cells.size() && place <= column.hint + 1; ++place)
        if (cells[place].row == ref.row) {
            column.hint = place;
            return cells[place].id;
        }
    auto it = std::lower_bound(cells.begin(), cells.end(), ref.row, RowLess);
    if (it == cells.end() || it->row != ref.row) return std::nullopt;
    column.hint = size_t(it - cells.begin());
    return it->id;
}

void DependencyGraph::AddRead(FormulaId reader, const Area& area) {
    // A1:D4 has 16 cells and becomes 16 edges; A1:A17 is kept as one area.
    if (area.CellCount() <= kMaxCellsAsEdges) {
        for (int32_t row = area.first.row; row <= area.last.row; ++row)
            for (int32_t column = area.first.column; column <= area.last.column; ++column) {
                auto& readers = cellReaders_[CellKey(area.sheet, CellRef{row, column})];
                // Comparing with the last reader is enough to drop repeats while one formula's
                // reads are added together.
                if (readers.empty() || readers.back() != reader) readers.push_back(reader);
            }
        return;
    }
    auto [it, added] = areaIndex_.try_emplace(area, static_cast<AreaId>(areas_.size()));
    if (added) {
        areas_.push_back({area, {}});
        Grown(areasByColumn_, area.sheet);
        // Grown together with areasByColumn_, because ForEachReaderOf checks only that list's size
        // before it indexes this one.
        Grown(wideAreas_, area.sheet);
        if (area.Columns() > kMaxListedColumns) {
            wideAreas_[area.sheet].push_back(it->second);
        } else {
            for (int32_t column = area.first.column; column <= area.last.column; ++column)
                Grown(areasByColumn_[area.sheet], size_t(column)).push_back(it->second);
        }
    }
    auto& readers = areas_[it->second].readers;
    if (readers.empty() || readers.back() != reader) readers.push_back(reader);
}

std::optional<AreaId> DependencyGraph::FindArea(const Area& area) const {
    if (auto it = areaIndex_.find(area); it != areaIndex_.end()) return it->second;
    return std::nullopt;
}

void DependencyGraph::Clear() { *this = DependencyGraph(); }

}  // namespace torvane::suite
