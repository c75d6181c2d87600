// The embedded suite's grid control, registered as ZQGRID2000Lib.ZQGrid2000: a table of texts with a header
// row, per-column cell kinds, a check box per row in a check-box column, and an integer per row that rides
// along through sorts and removals so that a dialog's rows keep leading to their records. Its members go
// through the suite's gate; what a person does to it (the User members) comes from the form's backend and not
// from the component, and is not a call of the component.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/zq_grid.h"

namespace torvane::suite {

class Grid final : public ZQGrid {
public:
    Grid();

    int32_t Rows() const override;
    void SetRows(int32_t rows) override;
    int32_t Cols() const override;
    void SetCols(int32_t cols) override;

    int16_t ColumnKind(int32_t col) const override;
    void SetColumnKind(int32_t col, int16_t kind) override;
    bool ColumnReadOnly(int32_t col) const override;
    void SetColumnReadOnly(int32_t col, bool readOnly) override;
    float ColumnWidth(int32_t col) const override;
    void SetColumnWidth(int32_t col, float width) override;
    int16_t CellKind(int32_t row, int32_t col) const override;
    void SetCellKind(int32_t row, int32_t col, int16_t kind) override;

    std::string CellText(int32_t row, int32_t col) const override;
    void SetCellText(int32_t row, int32_t col, const std::string& text) override;
    bool CellCheck(int32_t row) const override;
    void SetCellCheck(int32_t row, bool checked) override;
    bool ShownCheck(int32_t row) const override;
    int32_t CellNumber(int32_t row, int32_t col) const override;
    void SetCellNumber(int32_t row, int32_t col, int32_t number) override;
    int32_t RowData(int32_t row) const override;
    void SetRowData(int32_t row, int32_t data) override;

    bool Sort(int32_t col, int32_t row1, int32_t row2, int16_t code) override;
    void RemoveRow(int32_t row) override;
    void EndEdit() override;
    int32_t CurrentRow() const override;

    void SetColumnFormatAttribute(int32_t col, int32_t value) override;
    void SetAppearanceSetting(int32_t index, int32_t value) override;
    void SetOption(int32_t option, bool on) override;
    void SetColumnsSetting(int32_t value) override;

    void UserClickCell(int32_t row, int32_t col) override;
    void UserMoveTo(int32_t row) override;
    void UserSetCheck(int32_t row, bool checked) override;

private:
    struct Cell {
        std::string text;
        int16_t kind = 0;  // 0: the column's kind
        int32_t number = 0;
    };
    struct Row {
        std::vector<Cell> cells;
        bool checked = false;
        int32_t data = 0;
    };
    struct Column {
        int16_t kind = kCellText;
        bool readOnly = false;
        float width = 0;
        int32_t formatAttribute = 0;
    };
    // A check box that the person changed and that is not committed yet.
    struct PendingCheck {
        int32_t row;
        bool checked;
    };

    // The control's own work, which its members and the person's actions share untraced.
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t ColCount() const { return static_cast<int32_t>(columns_.size()); }
    int16_t KindOf(int32_t row, int32_t col) const;
    void CommitPendingCheck();

    Row& RowAt(int32_t row);
    const Row& RowAt(int32_t row) const;
    Column& ColumnAt(int32_t col);
    const Column& ColumnAt(int32_t col) const;
    Cell& CellAt(int32_t row, int32_t col);
    const Cell& CellAt(int32_t row, int32_t col) const;
    bool IsDataRow(int32_t row) const { return row >= 2 && row <= RowCount(); }
    bool CanUse() const { return Visible() && Enabled(); }

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    int32_t currentRow_ = 0;
    std::optional<PendingCheck> pending_;
    std::map<int32_t, int32_t> appearance_;
    std::set<int32_t> options_;
    int32_t columnsSetting_ = 0;
};

}  // namespace torvane::suite
