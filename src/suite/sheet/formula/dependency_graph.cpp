#include "suite/sheet/formula/dependency_graph.h"

namespace torvane::suite {
namespace {

// Areas wider than this are looked through for every edit on their sheet rather than listed by column.
constexpr int32_t kMaxListedColumns = 64;

template <class T>
T& Grown(std::vector<T>& items, size_t index) {
    if (items.size() <= index) items.resize(index + 1);
    return items[index];
}

}  // namespace

void DependencyGraph::PlaceFormula(size_t sheet, CellRef ref, FormulaId id) {
    byCell_[CellKey(sheet, ref)] = id;
    auto& cells = Grown(Grown(columns_, sheet), size_t(ref.column));
    if (cells.empty() || cells.back().row < ref.row) {
        cells.push_back({ref.row, id});
        return;
    }
    auto it =
        std::lower_bound(cells.begin(), cells.end(), ref.row, [](const Placed& p, int32_t row) { return p.row < row; });
    if (it != cells.end() && it->row == ref.row)
        it->id = id;
    else
        cells.insert(it, {ref.row, id});
}

void DependencyGraph::RemoveFormula(size_t sheet, CellRef ref) {
    byCell_.erase(CellKey(sheet, ref));
    if (sheet >= columns_.size() || size_t(ref.column) >= columns_[sheet].size()) return;
    auto& cells = columns_[sheet][size_t(ref.column)];
    auto it =
        std::lower_bound(cells.begin(), cells.end(), ref.row, [](const Placed& p, int32_t row) { return p.row < row; });
    if (it != cells.end() && it->row == ref.row) cells.erase(it);
}

std::optional<FormulaId> DependencyGraph::FormulaAt(size_t sheet, CellRef ref) const {
    const auto it = byCell_.find(CellKey(sheet, ref));
    if (it == byCell_.end()) return std::nullopt;
    return it->second;
}

void DependencyGraph::AddRead(FormulaId reader, const Area& area) {
    if (area.CellCount() <= kMaxCellsAsEdges) {
        for (int32_t row = area.first.row; row <= area.last.row; ++row)
            for (int32_t column = area.first.column; column <= area.last.column; ++column) {
                auto& readers = cellReaders_[CellKey(area.sheet, CellRef{row, column})];
                if (readers.empty() || readers.back() != reader) readers.push_back(reader);
            }
        return;
    }
    auto [it, added] = areaIndex_.try_emplace(area, static_cast<AreaId>(areas_.size()));
    if (added) {
        areas_.push_back({area, {}});
        Grown(areasByColumn_, area.sheet);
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
