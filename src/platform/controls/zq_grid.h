// The suite's grid control (ZQGRID2000Lib.ZQGrid2000) as the dialogs use it: a header row and data rows, a
// check box with text in column 1 of every data row, read-only text columns, a sort of one column over a
// range of rows, row removal, and an integer carried by each row (its link to a record) that stays with the
// row through sorts and removals.
//
// A check box that the person changes is a pending edit until EndEdit, or until the current cell moves to
// another row; CellCheck reads the committed state, which is why the commands end the pending edit first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/automation/object.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"

namespace torvane {

class ZQGrid : public Control, public Object {
public:
    void Accept(ControlVisitor& visitor) final { visitor.Visit(*this); }
    void Accept(ConstControlVisitor& visitor) const final { visitor.Visit(*this); }

    // Cell kinds and sort codes of the control.
    static constexpr int16_t kCellText = 1;
    static constexpr int16_t kCellCheckBox = 3;
    static constexpr int16_t kSortAscending = 3;
    static constexpr int16_t kSortDescending = 4;

    // Rows count the header row (row 1); columns count from 1.
    virtual int32_t Rows() const = 0;
    virtual void SetRows(int32_t rows) = 0;
    virtual int32_t Cols() const = 0;
    virtual void SetCols(int32_t cols) = 0;

    virtual int16_t ColumnKind(int32_t col) const = 0;
    virtual void SetColumnKind(int32_t col, int16_t kind) = 0;
    virtual bool ColumnReadOnly(int32_t col) const = 0;
    virtual void SetColumnReadOnly(int32_t col, bool readOnly) = 0;
    virtual float ColumnWidth(int32_t col) const = 0;
    virtual void SetColumnWidth(int32_t col, float width) = 0;
    // One cell's kind, overriding its column's (the header cell of the check-box column is plain text).
    virtual int16_t CellKind(int32_t row, int32_t col) const = 0;
    virtual void SetCellKind(int32_t row, int32_t col, int16_t kind) = 0;

    virtual std::string CellText(int32_t row, int32_t col) const = 0;
    virtual void SetCellText(int32_t row, int32_t col, const std::string& text) = 0;
    // The committed check state of a data row's column 1 check box.
    virtual bool CellCheck(int32_t row) const = 0;
    virtual void SetCellCheck(int32_t row, bool checked) = 0;
    // The check state the person sees: a pending edit of the row, else the committed state.
    virtual bool ShownCheck(int32_t row) const { return CellCheck(row); }
    // The number attribute of a cell: the dialogs give 1 to a live template's row, 2 to a deleted one's.
    virtual int32_t CellNumber(int32_t row, int32_t col) const = 0;
    virtual void SetCellNumber(int32_t row, int32_t col, int32_t number) = 0;
    // The integer carried by a row, kept through sorts and removals; 0 for a new row.
    virtual int32_t RowData(int32_t row) const = 0;
    virtual void SetRowData(int32_t row, int32_t data) = 0;

    // Sorts rows row1 to row2 by column col, ascending (3) or descending (4); true when the order of the rows
    // changed. Rows move whole: texts, check states, numbers and row data.
    virtual bool Sort(int32_t col, int32_t row1, int32_t row2, int16_t code) = 0;
    virtual void RemoveRow(int32_t row) = 0;
    // Commits a pending check-box edit.
    virtual void EndEdit() = 0;
    // The row that holds the current cell, 0 when none.
    virtual int32_t CurrentRow() const = 0;

    // Settings that the dialogs give the control at set-up; they change nothing that the dialogs read.
    virtual void SetColumnFormatAttribute(int32_t col, int32_t value) = 0;
    virtual void SetAppearanceSetting(int32_t index, int32_t value) = 0;
    virtual void SetOption(int32_t option, bool on) = 0;
    virtual void SetColumnsSetting(int32_t value) = 0;

    // A click on a cell (a button code the dialogs ignore, then row and column).
    std::function<void(int32_t button, int32_t row, int32_t col)> CellClick;
    // The current cell moves: new row and column, then the row and column that it leaves (-1 when none).
    std::function<void(int32_t newRow, int32_t newCol, int32_t oldRow, int32_t oldCol)> CurrentCellChange;

    // What a person does: click a cell (row 1 is the header), move the current cell to a row (committing a
    // pending edit and raising CurrentCellChange), and set a data row's check box as a pending edit, after
    // moving there.
    virtual void UserClickCell(int32_t row, int32_t col) = 0;
    virtual void UserMoveTo(int32_t row) = 0;
    virtual void UserSetCheck(int32_t row, bool checked) = 0;
};

}  // namespace torvane
