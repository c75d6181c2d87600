// Choosing rows in the report list dialog: the single choice of the modes that open one report, and the
// rows that the commands act on.
#include "dialogs/report_list/frm_rpt_list.h"

namespace torvane {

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
