#include "suite/sheet/model/merge_index.h"

namespace torvane::suite {
namespace {

// Tiles of 32 rows by 8 columns: merged ranges are mostly a few cells of one row or a few rows.
constexpr int32_t kTileRows = 32;
constexpr int32_t kTileColumns = 8;

uint64_t TileKey(int32_t rowTile, int32_t columnTile) {
    return (static_cast<uint64_t>(rowTile) << 32) | static_cast<uint32_t>(columnTile);
}

}  // namespace

int64_t MergeIndex::TileCount(const CellRange& range) {
    const int64_t rows = (range.last.row - 1) / kTileRows - (range.first.row - 1) / kTileRows + 1;
    const int64_t columns = (range.last.column - 1) / kTileColumns - (range.first.column - 1) / kTileColumns + 1;
    return rows * columns;
}

template <class Visit>
void MergeIndex::ForEachTile(const CellRange& range, Visit&& visit) {
    for (int32_t row = (range.first.row - 1) / kTileRows; row <= (range.last.row - 1) / kTileRows; ++row)
        for (int32_t column = (range.first.column - 1) / kTileColumns; column <= (range.last.column - 1) / kTileColumns;
             ++column)
            visit(TileKey(row, column));
}

bool MergeIndex::Overlaps(const CellRange& range) const {
    for (const uint32_t index : large_)
        if (ranges_[index].Overlaps(range)) return true;
    if (TileCount(range) > kMostTiles) {
        // A large range looks along the others rather than through its many tiles.
        for (const CellRange& other : ranges_)
            if (other.Overlaps(range)) return true;
        return false;
    }
    bool found = false;
    ForEachTile(range, [&](uint64_t key) {
        if (found) return;
        if (auto tile = tiles_.find(key); tile != tiles_.end())
            for (const uint32_t index : tile->second)
                if (ranges_[index].Overlaps(range)) {
                    found = true;
                    return;
                }
    });
    return found;
}

bool MergeIndex::AddIfFree(const CellRange& range) {
    if (Overlaps(range)) return false;
    const auto index = static_cast<uint32_t>(ranges_.size());
    ranges_.push_back(range);
    if (TileCount(range) > kMostTiles) large_.push_back(index);
    else ForEachTile(range, [&](uint64_t key) { tiles_[key].push_back(index); });
    return true;
}

}  // namespace torvane::suite
