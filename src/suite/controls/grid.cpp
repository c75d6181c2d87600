#include "suite/controls/grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "platform/automation/com_error.h"
#include "platform/automation/conversions.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"

namespace torvane::suite {
namespace {

constexpr int32_t kInvalidPropertyValue = 380;
constexpr int32_t kLeftButton = 1;

[[noreturn]] void InvalidValue() { RaiseError(kInvalidPropertyValue, "Invalid property value"); }

void RequireKind(int16_t kind) {
    if (kind != ZQGrid::kCellText && kind != ZQGrid::kCellCheckBox) InvalidValue();
}

// How one cell takes part in a sort: texts that read as numbers compare by value and come before all other
// texts, which compare by code point. Keeping the two groups apart keeps the order total, so that mixed
// columns ("2", "10", "1a") still sort consistently.
struct SortKey {
    std::optional<double> number;
    std::string text;

    explicit SortKey(std::string cellText) : text(std::move(cellText)) {
        if (auto value = ParseNumber(text); value && !std::isnan(*value)) number = value;
    }
};

bool KeyLess(const SortKey& a, const SortKey& b) {
    if (a.number && b.number) return *a.number < *b.number;
    if (a.number || b.number) return a.number.has_value();
    return a.text < b.text;
}

}  // namespace

Grid::Grid() { columns_.resize(1); }

// The const lookups check the indexes; the others share them (the grid itself is not const there).
const Grid::Row& Grid::RowAt(int32_t row) const {
    if (row < 1 || row > RowCount()) RaiseError(errc::kSubscriptOutOfRange);
    return rows_[static_cast<size_t>(row - 1)];
}

Grid::Row& Grid::RowAt(int32_t row) { return const_cast<Row&>(std::as_const(*this).RowAt(row)); }

const Grid::Column& Grid::ColumnAt(int32_t col) const {
    if (col < 1 || col > ColCount()) RaiseError(errc::kSubscriptOutOfRange);
    return columns_[static_cast<size_t>(col - 1)];
}

Grid::Column& Grid::ColumnAt(int32_t col) { return const_cast<Column&>(std::as_const(*this).ColumnAt(col)); }

const Grid::Cell& Grid::CellAt(int32_t row, int32_t col) const {
    const Row& r = RowAt(row);
    ColumnAt(col);
    return r.cells[static_cast<size_t>(col - 1)];
}

Grid::Cell& Grid::CellAt(int32_t row, int32_t col) { return const_cast<Cell&>(std::as_const(*this).CellAt(row, col)); }

int16_t Grid::KindOf(int32_t row, int32_t col) const {
    const Cell& cell = CellAt(row, col);
    return cell.kind != 0 ? cell.kind : ColumnAt(col).kind;
}

void Grid::CommitPendingCheck() {
    if (!pending_) return;
    const PendingCheck edit = *pending_;
    pending_.reset();
    RowAt(edit.row).checked = edit.checked;
    NotifyChanged();
}

int32_t Grid::Rows() const {
    return TracedCall(progid::kGrid, "Rows", [&] { return RowCount(); });
}

void Grid::SetRows(int32_t rows) {
    TracedCall(
        progid::kGrid, "SetRows",
        [&] {
            if (rows < 0) InvalidValue();
            Row fresh;
            fresh.cells.resize(columns_.size());
            rows_.resize(static_cast<size_t>(rows), fresh);
            if (currentRow_ > rows) currentRow_ = 0;
            if (pending_ && pending_->row > rows) pending_.reset();
            NotifyChanged();
        },
        rows);
}

int32_t Grid::Cols() const {
    return TracedCall(progid::kGrid, "Cols", [&] { return ColCount(); });
}

void Grid::SetCols(int32_t cols) {
    TracedCall(
        progid::kGrid, "SetCols",
        [&] {
            if (cols < 0) InvalidValue();
            columns_.resize(static_cast<size_t>(cols));
            for (Row& row : rows_) row.cells.resize(static_cast<size_t>(cols));
            NotifyChanged();
        },
        cols);
}

int16_t Grid::ColumnKind(int32_t col) const {
    return TracedCall(progid::kGrid, "ColumnKind", [&] { return ColumnAt(col).kind; }, col);
}

void Grid::SetColumnKind(int32_t col, int16_t kind) {
    TracedCall(
        progid::kGrid, "SetColumnKind",
        [&] {
            RequireKind(kind);
            ColumnAt(col).kind = kind;
            NotifyChanged();
        },
        col, kind);
}

bool Grid::ColumnReadOnly(int32_t col) const {
    return TracedCall(progid::kGrid, "ColumnReadOnly", [&] { return ColumnAt(col).readOnly; }, col);
}

void Grid::SetColumnReadOnly(int32_t col, bool readOnly) {
    TracedCall(
        progid::kGrid, "SetColumnReadOnly",
        [&] {
            ColumnAt(col).readOnly = readOnly;
            NotifyChanged();
        },
        col, readOnly);
}

float Grid::ColumnWidth(int32_t col) const {
    return TracedCall(progid::kGrid, "ColumnWidth", [&] { return ColumnAt(col).width; }, col);
}

void Grid::SetColumnWidth(int32_t col, float width) {
    TracedCall(
        progid::kGrid, "SetColumnWidth",
        [&] {
            if (!(width >= 0)) InvalidValue();
            ColumnAt(col).width = width;
            NotifyChanged();
        },
        col, width);
}

int16_t Grid::CellKind(int32_t row, int32_t col) const {
    return TracedCall(progid::kGrid, "CellKind", [&] { return KindOf(row, col); }, row, col);
}

void Grid::SetCellKind(int32_t row, int32_t col, int16_t kind) {
    TracedCall(
        progid::kGrid, "SetCellKind",
        [&] {
            RequireKind(kind);
            CellAt(row, col).kind = kind;
            NotifyChanged();
        },
        row, col, kind);
}

std::string Grid::CellText(int32_t row, int32_t col) const {
    return TracedCall(progid::kGrid, "CellText", [&] { return CellAt(row, col).text; }, row, col);
}

void Grid::SetCellText(int32_t row, int32_t col, const std::string& text) {
    TracedCall(
        progid::kGrid, "SetCellText",
        [&] {
            CellAt(row, col).text = text;
            NotifyChanged();
        },
        row, col, text);
}

bool Grid::CellCheck(int32_t row) const {
    return TracedCall(progid::kGrid, "CellCheck", [&] { return RowAt(row).checked; }, row);
}

void Grid::SetCellCheck(int32_t row, bool checked) {
    TracedCall(
        progid::kGrid, "SetCellCheck",
        [&] {
            RowAt(row).checked = checked;
            // The program's word is final: an edit the person had not finished on this row is dropped.
            if (pending_ && pending_->row == row) pending_.reset();
            NotifyChanged();
        },
        row, checked);
}

bool Grid::ShownCheck(int32_t row) const {
    return TracedCall(
        progid::kGrid, "ShownCheck",
        [&] {
            const bool committed = RowAt(row).checked;
            return pending_ && pending_->row == row ? pending_->checked : committed;
        },
        row);
}

int32_t Grid::CellNumber(int32_t row, int32_t col) const {
    return TracedCall(progid::kGrid, "CellNumber", [&] { return CellAt(row, col).number; }, row, col);
}

void Grid::SetCellNumber(int32_t row, int32_t col, int32_t number) {
    TracedCall(progid::kGrid, "SetCellNumber", [&] { CellAt(row, col).number = number; }, row, col, number);
}

int32_t Grid::RowData(int32_t row) const {
    return TracedCall(progid::kGrid, "RowData", [&] { return RowAt(row).data; }, row);
}

void Grid::SetRowData(int32_t row, int32_t data) {
    TracedCall(progid::kGrid, "SetRowData", [&] { RowAt(row).data = data; }, row, data);
}

bool Grid::Sort(int32_t col, int32_t row1, int32_t row2, int16_t code) {
    return TracedCall(
        progid::kGrid, "Sort",
        [&] {
            ColumnAt(col);
            if (code != kSortAscending && code != kSortDescending) InvalidValue();
            if (row1 > row2) return false;
            RowAt(row1);
            RowAt(row2);

            const auto first = static_cast<size_t>(row1 - 1);
            const auto count = static_cast<size_t>(row2 - row1 + 1);
            std::vector<SortKey> keys;
            keys.reserve(count);
            for (size_t i = 0; i < count; ++i)
                keys.emplace_back(rows_[first + i].cells[static_cast<size_t>(col - 1)].text);

            std::vector<size_t> order(count);
            std::iota(order.begin(), order.end(), size_t{0});
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return code == kSortAscending ? KeyLess(keys[a], keys[b]) : KeyLess(keys[b], keys[a]);
            });
            if (std::is_sorted(order.begin(), order.end())) return false;

            // Rows move whole; the current row and a pending edit go with the row they belong to.
            std::vector<Row> sorted;
            sorted.reserve(count);
            for (size_t from : order) sorted.push_back(std::move(rows_[first + from]));
            std::move(sorted.begin(), sorted.end(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
            const auto follow = [&](int32_t row) {
                if (row < row1 || row > row2) return row;
                const auto at = std::find(order.begin(), order.end(), static_cast<size_t>(row - row1));
                return row1 + static_cast<int32_t>(at - order.begin());
            };
            currentRow_ = follow(currentRow_);
            if (pending_) pending_->row = follow(pending_->row);
            NotifyChanged();
            return true;
        },
        col, row1, row2, code);
}

void Grid::RemoveRow(int32_t row) {
    TracedCall(
        progid::kGrid, "RemoveRow",
        [&] {
            RowAt(row);
            rows_.erase(rows_.begin() + (row - 1));
            if (currentRow_ == row) currentRow_ = 0;
            else if (currentRow_ > row) --currentRow_;
            if (pending_ && pending_->row == row) pending_.reset();
            else if (pending_ && pending_->row > row) --pending_->row;
            NotifyChanged();
        },
        row);
}

void Grid::EndEdit() {
    TracedCall(progid::kGrid, "EndEdit", [&] { CommitPendingCheck(); });
}

int32_t Grid::CurrentRow() const {
    return TracedCall(progid::kGrid, "CurrentRow", [&] { return currentRow_; });
}

void Grid::SetColumnFormatAttribute(int32_t col, int32_t value) {
    TracedCall(
        progid::kGrid, "SetColumnFormatAttribute", [&] { ColumnAt(col).formatAttribute = value; }, col, value);
}

void Grid::SetAppearanceSetting(int32_t index, int32_t value) {
    TracedCall(progid::kGrid, "SetAppearanceSetting", [&] { appearance_[index] = value; }, index, value);
}

void Grid::SetOption(int32_t option, bool on) {
    TracedCall(
        progid::kGrid, "SetOption",
        [&] {
            if (on) options_.insert(option);
            else options_.erase(option);
        },
        option, on);
}

void Grid::SetColumnsSetting(int32_t value) {
    TracedCall(progid::kGrid, "SetColumnsSetting", [&] { columnsSetting_ = value; }, value);
}

void Grid::UserClickCell(int32_t row, int32_t col) {
    if (!CanUse() || row < 1 || row > RowCount() || col < 1 || col > ColCount()) return;
    // A click on the header ends the edit in progress; a click on a data row makes that row current.
    if (row == 1) CommitPendingCheck();
    else UserMoveTo(row);
    if (CellClick) CellClick(kLeftButton, row, col);
}

void Grid::UserMoveTo(int32_t row) {
    if (!CanUse() || !IsDataRow(row) || row == currentRow_) return;
    const int32_t oldRow = currentRow_ != 0 ? currentRow_ : -1;
    CommitPendingCheck();
    currentRow_ = row;
    NotifyChanged();
    if (CurrentCellChange) CurrentCellChange(row, 1, oldRow, oldRow == -1 ? -1 : 1);
}

void Grid::UserSetCheck(int32_t row, bool checked) {
    if (!CanUse() || !IsDataRow(row) || ColCount() < 1) return;
    if (KindOf(row, 1) != kCellCheckBox || ColumnAt(1).readOnly) return;
    UserMoveTo(row);
    // The move's handler may have changed the rows; the edit only lands on the row the person is on.
    if (currentRow_ != row || !IsDataRow(row)) return;
    pending_ = PendingCheck{row, checked};
    NotifyChanged();
}

}  // namespace torvane::suite
