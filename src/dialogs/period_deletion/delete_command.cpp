// The delete command of the period deletion dialog: after one confirmation, the stored data of every ticked
// report for the chosen period, currency and company is deleted, unless the host has that report open for
// filling. The templates stay; the rows of deleted data leave the list, and the dialog stays open.
#include "dataservices/cycles.h"
#include "dataservices/open_reports.h"
#include "dataservices/report_data.h"
#include "dialogs/period_deletion/frm_del_cs_rpt.h"
#include "localisation/resource_strings.h"
#include "platform/services/message_service.h"

namespace torvane {

// Bottom row first, so that removing a row never moves one that is still to come. Each ticked report is
// tested and deleted on its own, with one message for each that is skipped or fails. An error stops the
// rest; what was deleted before it stays deleted.
void FrmDelCsRpt::DeleteCheckedReports() {
    try {
        auto& grid = *ZQGrid;
        if (grid.Rows() <= 1) return;
        // A tick that the person has just made counts.
        grid.EndEdit();
        bool flag = false;
        int16_t answer = 0;
        MessageService().AskQuestion(LoadResString("您真的要删除所选上报报表的当期数据吗？") + "\r", flag, answer);
        if (answer != -1) return;
        // A tick that the person has just made counts.
        grid.EndEdit();

        for (int32_t row = grid.Rows(); row >= 2; --row) {
            // The period is worked out for every row, ticked or not, so a year that no whole number can
            // hold stops the command at the bottom row that needs a year.
            const TemplateRecord report = ReportOfRow(row);
            const auto [year, period] =
                PeriodOfReport(report.FCycleID, [this] { return TypedYear(); }, [this] { return TypedMonth(); });
            const Date day = DTP.Value();
            if (!grid.CellCheck(row)) continue;

            const std::string name = grid.CellText(row, 2);
            const std::string currencyNum = SelectedCurrencyNumber();
            if (IsReportDataOpen(report_kind::kFillData, name, report.FCycleID, year, period, currencyNum, day)) {
                MessageService().ShowMessage(name + LoadResString("已打开，不得删除！"));
                continue;
            }
            if (DeleteReportData(report.FRptGroupID, FormCompanyNum, SelectedCurrencyID(), year, period, day))
                grid.RemoveRow(row);
            else
                MessageService().ShowMessage(LoadResString("删除 ") + name + LoadResString(" 失败!"));
        }
    } catch (const ComError& err) {
        MessageService().ReportError(err);
    }
}

}  // namespace torvane
