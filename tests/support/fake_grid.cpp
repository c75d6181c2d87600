#include "support/fake_grid.h"

#include <algorithm>

#include "platform/automation/com_error.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"

namespace torvane::testing {

void FakeGrid::SetRows(int32_t rows) {
    RowState fresh;
    fresh.cells.resize(columns_.size());
    rows_.resize(static_cast<size_t>(std::max(rows, 0)), fresh);
    if (currentRow_ > Rows()) currentRow_ = 0;
}

void FakeGrid::SetCols(int32_t cols) {
    columns_.resize(static_cast<size_t>(std::max(cols, 0)));
    for (RowState& row : rows_) row.cells.resize(columns_.size());
}

int16_t FakeGrid::CellKind(int32_t row, int32_t col) const {
    const CellState& cell = Cell(row, col);
    return cell.kind != 0 ? cell.kind : Column(col).kind;
}

bool FakeGrid::Sort(int32_t col, int32_t row1, int32_t row2, int16_t code) {
    Column(col);
    if (row1 > row2) return false;
    Row(row1), Row(row2);
    const auto first = rows_.begin() + (row1 - 1), last = rows_.begin() + row2;
    const auto less = [&](const RowState& a, const RowState& b) {
        const auto& x = a.cells[static_cast<size_t>(col - 1)].text;
        const auto& y = b.cells[static_cast<size_t>(col - 1)].text;
        return code == kSortDescending ? y < x : x < y;
    };
    if (std::is_sorted(first, last, less)) return false;
    std::stable_sort(first, last, less);
    return true;
}

void FakeGrid::RemoveRow(int32_t row) {
    Row(row);
    rows_.erase(rows_.begin() + (row - 1));
    if (currentRow_ >= row) currentRow_ = currentRow_ == row ? 0 : currentRow_ - 1;
}

void FakeGrid::UserClickCell(int32_t row, int32_t col) {
    if (row >= 2) UserMoveTo(row);
    if (CellClick) CellClick(1, row, col);
}

void FakeGrid::UserMoveTo(int32_t row) {
    if (row < 2 || row > Rows() || row == currentRow_) return;
    const int32_t oldRow = currentRow_ != 0 ? currentRow_ : -1;
    currentRow_ = row;
    if (CurrentCellChange) CurrentCellChange(row, 1, oldRow, oldRow == -1 ? -1 : 1);
}

void FakeGrid::UserSetCheck(int32_t row, bool checked) {
    UserMoveTo(row);
    if (row == currentRow_) SetCellCheck(row, checked);
}

FakeGrid::RowState& FakeGrid::Row(int32_t row) {
    if (row < 1 || row > Rows()) RaiseError(errc::kSubscriptOutOfRange);
    return rows_[static_cast<size_t>(row - 1)];
}

const FakeGrid::RowState& FakeGrid::Row(int32_t row) const { return const_cast<FakeGrid*>(this)->Row(row); }

FakeGrid::CellState& FakeGrid::Cell(int32_t row, int32_t col) {
    RowState& r = Row(row);
    Column(col);
    return r.cells[static_cast<size_t>(col - 1)];
}

const FakeGrid::CellState& FakeGrid::Cell(int32_t row, int32_t col) const {
    return const_cast<FakeGrid*>(this)->Cell(row, col);
}

FakeGrid::ColumnState& FakeGrid::Column(int32_t col) {
    if (col < 1 || col > Cols()) RaiseError(errc::kSubscriptOutOfRange);
    return columns_[static_cast<size_t>(col - 1)];
}

const FakeGrid::ColumnState& FakeGrid::Column(int32_t col) const { return const_cast<FakeGrid*>(this)->Column(col); }

void RegisterFakeGrid() {
    ComponentRegistry::Instance().Register(std::string(progid::kGrid), [] { return std::make_shared<FakeGrid>(); });
}

}  // namespace torvane::testing
