// Choosing rows in the report list dialog: select all and clear all, the sort by a header click, and the
// single choice of the modes that open one report.
#include "dialogs/report_list/frm_rpt_list.h"

namespace torvane {

void frmRptList::SetAllChecks(bool checked) {
    for (int32_t row = 2; row <= ZQGrid->Rows(); ++row) ZQGrid->SetCellCheck(row, checked);
}

// The grid answers true when an ascending sort changed the order; a click on a column that is sorted already
// therefore sorts it the other way.
void frmRptList::SortByHeader(int32_t row, int32_t col) {
    if (row != 1 || col < 1 || col > 3) return;
    const int32_t rows = ZQGrid->Rows();
    if (ZQGrid->Sort(col, 2, rows, torvane::ZQGrid::kSortAscending))
        ZQGrid->Sort(col, 2, rows, torvane::ZQGrid::kSortAscending);
    else
        ZQGrid->Sort(col, 2, rows, torvane::ZQGrid::kSortDescending);
}

// In the modes that open one report, the row that the current position leaves loses its check, so that at
// most the current row stays checked.
void frmRptList::KeepSingleChoice(int32_t rowLeft) {
    if (rowLeft == -1 || !IsOpeningMode()) return;
    ZQGrid->EndEdit();
    if (ZQGrid->CellCheck(rowLeft)) ZQGrid->SetCellCheck(rowLeft, false);
}

std::vector<int32_t> frmRptList::CheckedRows() const {
    std::vector<int32_t> rows;
    for (int32_t row = 2; row <= ZQGrid->Rows(); ++row)
        if (ZQGrid->CellCheck(row)) rows.push_back(row);
    return rows;
}

const TemplateRecord& frmRptList::TemplateOfRow(int32_t row) const { return Templates[ZQGrid->RowData(row)]; }

}  // namespace torvane
