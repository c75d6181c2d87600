// A plain grid for the tests of the component, which do not link the embedded suite's grid: rows of texts
// with a check state, a number per cell and a row datum, a sort by text, and row removal. It keeps no pending
// edits (a check that the person sets counts at once) and draws nothing.
//
//   RegisterFakeGrid();   // every dialog made from now on gets a new FakeGrid
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/zq_grid.h"

namespace torvane::testing {

class FakeGrid final : public ZQGrid {
public:
    int32_t Rows() const override { return static_cast<int32_t>(rows_.size()); }
    void SetRows(int32_t rows) override;
    int32_t Cols() const override { return static_cast<int32_t>(columns_.size()); }
    void SetCols(int32_t cols) override;

    int16_t ColumnKind(int32_t col) const override { return Column(col).kind; }
    void SetColumnKind(int32_t col, int16_t kind) override { Column(col).kind = kind; }
    bool ColumnReadOnly(int32_t col) const override { return Column(col).readOnly; }
    void SetColumnReadOnly(int32_t col, bool readOnly) override { Column(col).readOnly = readOnly; }
    float ColumnWidth(int32_t col) const override { return Column(col).width; }
    void SetColumnWidth(int32_t col, float width) override { Column(col).width = width; }
    int16_t CellKind(int32_t row, int32_t col) const override;
    void SetCellKind(int32_t row, int32_t col, int16_t kind) override { Cell(row, col).kind = kind; }

    std::string CellText(int32_t row, int32_t col) const override { return Cell(row, col).text; }
    void SetCellText(int32_t row, int32_t col, const std::string& text) override { Cell(row, col).text = text; }
    bool CellCheck(int32_t row) const override { return Row(row).checked; }
    void SetCellCheck(int32_t row, bool checked) override { Row(row).checked = checked; }
    int32_t CellNumber(int32_t row, int32_t col) const override { return Cell(row, col).number; }
    void SetCellNumber(int32_t row, int32_t col, int32_t number) override { Cell(row, col).number = number; }
    int32_t RowData(int32_t row) const override { return Row(row).data; }
    void SetRowData(int32_t row, int32_t data) override { Row(row).data = data; }

    bool Sort(int32_t col, int32_t row1, int32_t row2, int16_t code) override;
    void RemoveRow(int32_t row) override;
    void EndEdit() override {}
    int32_t CurrentRow() const override { return currentRow_; }

    void SetColumnFormatAttribute(int32_t, int32_t) override {}
    void SetAppearanceSetting(int32_t, int32_t) override {}
    void SetOption(int32_t, bool) override {}
    void SetColumnsSetting(int32_t) override {}

    void UserClickCell(int32_t row, int32_t col) override;
    void UserMoveTo(int32_t row) override;
    void UserSetCheck(int32_t row, bool checked) override;

private:
    struct CellState {
        std::string text;
        int16_t kind = 0;  // 0: the column's kind
        int32_t number = 0;
    };
    struct RowState {
        std::vector<CellState> cells;
        bool checked = false;
        int32_t data = 0;
    };
    struct ColumnState {
        int16_t kind = kCellText;
        bool readOnly = false;
        float width = 0;
    };
    // Error 9 outside the grid.
    RowState& Row(int32_t row);
    const RowState& Row(int32_t row) const;
    CellState& Cell(int32_t row, int32_t col);
    const CellState& Cell(int32_t row, int32_t col) const;
    ColumnState& Column(int32_t col);
    const ColumnState& Column(int32_t col) const;

    std::vector<RowState> rows_;
    std::vector<ColumnState> columns_;
    int32_t currentRow_ = 0;
};

// Registers the grid's program identifier so that each creation makes a new FakeGrid.
void RegisterFakeGrid();

}  // namespace torvane::testing
