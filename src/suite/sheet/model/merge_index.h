// The merged ranges of a sheet, found by where they lie: a sheet may hold tens of thousands of them, and
// every range merged must be checked against all that are merged already, which a look along the list would
// make work that grows with the square of their number.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "suite/sheet/model/cell_range.h"

namespace torvane::suite {

class MergeIndex {
public:
    // Adds the range unless it overlaps one added before; false when it does.
    bool AddIfFree(const CellRange& range);

private:
    // A range that covers more tiles than this is kept in a list of its own, which every look goes along:
    // there are few of them, and filing them under each tile would cost more than that.
    static constexpr int64_t kMostTiles = 256;

    [[nodiscard]] bool Overlaps(const CellRange& range) const;
    template <class Visit>
    static void ForEachTile(const CellRange& range, Visit&& visit);
    [[nodiscard]] static int64_t TileCount(const CellRange& range);

    std::vector<CellRange> ranges_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> tiles_;  // tile to the ranges that touch it
    std::vector<uint32_t> large_;
};

}  // namespace torvane::suite
