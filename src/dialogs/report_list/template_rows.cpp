// The lists of the report list dialog: the currency box and the template rows, filled once at load, and the
// deleted templates that the view mode appends.
#include "dataservices/template_catalogue.h"
#include "dialogs/common/template_grid.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "localisation/resource_strings.h"
#include "platform/automation/date_functions.h"
#include "platform/services/message_service.h"

namespace torvane {

void frmRptList::FillLists() {
    try {
        // Without a currency nothing can be opened or audited, so no template is listed either.
        if (!FillCurrencyList(Currencies)) return;
        for (const CurrencyRecord& currency : Currencies) {
            if (currency.FNumber == "*" && currency.FName == "*") continue;
            cmbCurrency.AddItem(currency.FNumber + "  " + currency.FName);
            cmbCurrency.SetItemData(cmbCurrency.NewIndex(), currency.FCurrencyID);
        }
        cmbCurrency.SetListIndex(0);

        Catalogue().bTemplateListEmpty = !GetTemplateList(Templates);
        if (Catalogue().bTemplateListEmpty) return;
        ZQGrid->SetRows(Templates.Count() + 1);
        for (int32_t k = 0; k < Templates.Count(); ++k)
            ShowTemplateRow(*ZQGrid, k + 2, k, Templates[k], DateText(Templates[k].FUptDate), kLiveTemplateRow);
    } catch (const ComError& err) {
        MessageService().ReportError(err);
    }
}

// Deleted templates go after the live ones, one row each, marked in the date column; the rows made before
// an error stay and nothing is shown.
void frmRptList::AppendDeletedTemplates() {
    try {
        const int32_t before = Catalogue().bTemplateListEmpty ? 0 : Templates.Count();
        if (!GetDeletedTemplates(Templates)) return;
        const int32_t appended = Templates.Count() - before;
        if (appended <= 0) return;
        const int32_t rows = ZQGrid->Rows();
        ZQGrid->SetRows(rows + appended);
        const std::string marker = LoadResString("已删除模板");
        for (int32_t i = 1; i <= appended; ++i)
            ShowTemplateRow(*ZQGrid, rows + i, before + i - 1, Templates[before + i - 1], marker, kDeletedTemplateRow);
    } catch (const ComError&) {
        // Viewing goes on with the templates listed so far.
    }
}

}  // namespace torvane
