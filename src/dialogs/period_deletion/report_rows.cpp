// The list of the period deletion dialog: the reports that have stored data for the chosen currency, year,
// month and day, refreshed on every change of them, and the currency box that the first refresh fills.
#include "dialogs/common/period_number.h"
#include "dialogs/common/template_grid.h"
#include "dialogs/period_deletion/frm_del_cs_rpt.h"
#include "floor/wait_cursor.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/text.h"
#include "platform/services/message_service.h"

namespace torvane {

int32_t FrmDelCsRpt::SelectedCurrencyID() const { return cmbCurrency.ItemData(cmbCurrency.ListIndex()); }

std::string FrmDelCsRpt::SelectedCurrencyNumber() const {
    const std::string text = cmbCurrency.Text();
    return Trim(std::string_view(text).substr(0, text.find(' ')));
}

// What the person typed, read as far as it forms a number (none gives 0) and rounded.
int32_t FrmDelCsRpt::TypedYear() const { return LeadingNumberIn(txtYear); }
int32_t FrmDelCsRpt::TypedMonth() const { return LeadingNumberIn(txtMonth); }

const TemplateRecord& FrmDelCsRpt::ReportOfRow(int32_t row) const { return Reports[ZQGrid->RowData(row)]; }

// The ticks are left alone: a row that stays keeps its check state. An error is reported, and what was
// filled before it stays.
void FrmDelCsRpt::RefreshReportList() {
    WaitCursor wait;
    try {
        if (!CurrencyListFilled) {
            if (!FillCurrencyList(Currencies)) return;
            FillCurrencyBox();
        }
        const int32_t year = TypedYear();
        const int32_t month = TypedMonth();
        const Date day = DTP.Value();
        // The month as typed: the catalogue works out each report's period itself.
        if (!GetExistReports(year, month, day, SelectedCurrencyID(), Reports)) {
            ZQGrid->SetRows(1);
            return;
        }
        ZQGrid->SetRows(Reports.UBound() + 1);
        for (int32_t row = 2; row <= ZQGrid->Rows(); ++row) {
            const TemplateRecord& report = Reports[row - 1];
            ShowTemplateRow(*ZQGrid, row, row - 1, report, DateText(report.FUptDate), kLiveTemplateRow);
        }
    } catch (const ComError& err) {
        MessageService().ReportError(err);
    }
}

// Every currency gets an entry, and the first is chosen. The box counts as filled before that choice, whose
// Click refreshes the list once the dialog is active: it must not fill the box again.
void FrmDelCsRpt::FillCurrencyBox() {
    cmbCurrency.Clear();
    for (const CurrencyRecord& currency : Currencies) {
        cmbCurrency.AddItem(currency.FNumber + "  " + currency.FName);
        cmbCurrency.SetItemData(cmbCurrency.NewIndex(), currency.FCurrencyID);
    }
    CurrencyListFilled = true;
    cmbCurrency.SetListIndex(0);
}

}  // namespace torvane
