// The graph of what the formula cells of a workbook read, kept for as long as the workbook is calculated:
// where each formula cell is (the formula cells of a column in row order, for the areas that formulas
// read), which formulas read each cell, and which read each large area. An area of more than a few cells is
// kept once however many formulas read it, and found by the cells it covers, so that one edit finds the
// formulas it concerns without walking the others. Edges that outlive the formula they were made for
// only cause a needless calculation, never a wrong one, and are cleared when the graph is rebuilt.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "suite/sheet/formula/formula_operand.h"

namespace torvane::suite {

using FormulaId = uint32_t;
using AreaId = uint32_t;

// Areas of more than this many cells are kept as areas; smaller ones as the cells they cover.
inline constexpr int64_t kMaxCellsAsEdges = 16;

[[nodiscard]] inline uint64_t CellKey(size_t sheet, CellRef ref) {
    return (uint64_t(sheet) << 36) | (uint64_t(ref.row) << 15) | uint64_t(ref.column);
}

class DependencyGraph {
public:
    // Where formulas are: the formula at a cell, and those within an area in column and row order.
    void PlaceFormula(size_t sheet, CellRef ref, FormulaId id);
    void RemoveFormula(size_t sheet, CellRef ref);
    [[nodiscard]] std::optional<FormulaId> FormulaAt(size_t sheet, CellRef ref) const;
    template <class Visit>
    void ForEachFormulaIn(const Area& area, Visit&& visit) const {
        if (area.sheet >= columns_.size()) return;
        const auto& columns = columns_[area.sheet];
        for (size_t column = size_t(area.first.column); column <= size_t(area.last.column) && column < columns.size();
             ++column) {
            const auto& cells = columns[column].cells;
            auto it = std::lower_bound(cells.begin(), cells.end(), area.first.row,
                                       [](const Placed& placed, int32_t row) { return placed.row < row; });
            for (; it != cells.end() && it->row <= area.last.row; ++it) visit(it->id);
        }
    }

    // The formula reads the area: a cell or a few as edges of each cell, a larger area as an area.
    void AddRead(FormulaId reader, const Area& area);
    // The kept area with exactly these bounds, if any.
    [[nodiscard]] std::optional<AreaId> FindArea(const Area& area) const;
    [[nodiscard]] const Area& AreaOf(AreaId id) const { return areas_[id].area; }
    [[nodiscard]] size_t AreaCount() const { return areas_.size(); }

    // Calls reader(FormulaId) for every formula that reads the cell directly, and area(AreaId) for every
    // kept area that covers it.
    template <class Reader, class Covering>
    void ForEachReaderOf(size_t sheet, CellRef ref, Reader&& reader, Covering&& covering) const {
        if (auto it = cellReaders_.find(CellKey(sheet, ref)); it != cellReaders_.end())
            for (FormulaId id : it->second) reader(id);
        if (sheet >= areasByColumn_.size()) return;
        const auto& byColumn = areasByColumn_[sheet];
        auto check = [&](AreaId id) {
            if (areas_[id].area.Contains(ref)) covering(id);
        };
        if (size_t(ref.column) < byColumn.size())
            for (AreaId id : byColumn[size_t(ref.column)]) check(id);
        for (AreaId id : wideAreas_[sheet]) check(id);
    }
    [[nodiscard]] const std::vector<FormulaId>& ReadersOfArea(AreaId id) const { return areas_[id].readers; }

    void Clear();

private:
    struct Placed {
        int32_t row;
        FormulaId id;
    };
    // The formula cells of a column in row order, and where in them the last look-up found one: calculation
    // goes down the rows, and a formula reads the rows about its own, so that most look-ups are answered
    // there or next to it.
    struct Column {
        std::vector<Placed> cells;
        mutable size_t hint = 0;
    };
    struct KeptArea {
        Area area;
        std::vector<FormulaId> readers;
    };
    struct AreaHash {
        size_t operator()(const Area& area) const {
            return std::hash<uint64_t>()(CellKey(area.sheet, area.first) * 31 + CellKey(0, area.last));
        }
    };

    // Per sheet, per column.
    std::vector<std::vector<Column>> columns_;
    std::unordered_map<uint64_t, std::vector<FormulaId>> cellReaders_;
    std::vector<KeptArea> areas_;
    std::unordered_map<Area, AreaId, AreaHash> areaIndex_;
    // Per sheet: the kept areas by each column they cover, and those too wide for that.
    std::vector<std::vector<std::vector<AreaId>>> areasByColumn_;
    std::vector<std::vector<AreaId>> wideAreas_;
};

}  // namespace torvane::suite
