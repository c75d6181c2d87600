// The audit commands of the report list dialog: the in-table audit (mode "InAudit") audits the stored report
// of every checked template for the chosen period and currency; the pre-submission check (mode "CheckALL")
// audits them for the audit date and, once they pass, checks the relations between reports. Each report is
// loaded into the hidden spreadsheet ZQS12, whose recalculation by the audit object raises the spreadsheet
// functions that function_call.cpp answers.
#include <memory>
#include <string>

#include "dataservices/cycles.h"
#include "dataservices/report_data.h"
#include "dialogs/common/period_number.h"
#include "dialogs/common/tell.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "floor/connected_session.h"
#include "floor/dialog_command.h"
#include "floor/required.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/text.h"
#include "platform/services/data_list.h"
#include "platform/services/message_service.h"
#include "platform/suite/audit.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

// The relation check of the pre-submission check; its meaning is the session object's.
constexpr int32_t kPreSubmissionRelationCheck = 2;

struct AuditCurrency {
    int32_t id = 0;
    std::string name;
};

// The chosen entry: its item data, and the box text after its first blank ("RMB  人民币" names 人民币).
AuditCurrency ChosenCurrency(const ComboBox& box) {
    const std::string text = box.Text();
    const size_t blank = text.find(' ');
    return {box.ItemData(box.ListIndex()), Trim(blank == std::string::npos ? text : text.substr(blank + 1))};
}

}  // namespace

void frmRptList::InTableAudit() {
    RunDialogCommand([&](CommandWait& wait) {
        if (ZQGrid->Rows() == 1) return;
        if (cmbCurrency.Text().empty()) return Tell(LoadResString("请指定上报币别！"));
        const AuditCurrency currency = ChosenCurrency(cmbCurrency);
        ZQGrid->EndEdit();
        const std::vector<int32_t> rows = CheckedRows();
        if (rows.empty()) return;

        wait.Begin();
        auto audit = CreateObject<CAudit>(progid::kAudit);
        bool passed = true;
        for (const int32_t row : rows) {
            const TemplateRecord report = TemplateOfRow(row);
            const auto [year, period] = PeriodOfReport(report.FCycleID, [&] { return LeadingNumberIn(txtYear); },
                                                       [&] { return LeadingNumberIn(txtMonth); });
            if (!AuditStoredReport(*audit, report, currency.id, currency.name, year, period, DTP.Value()))
                passed = false;
        }
        Tell(passed ? LoadResString("表内审核完成，审核结果正确！") : LoadResString("表内审核完成，请检查审核错误信息！"));
        audit.reset();
        wait.End();
        Unload();
    });
}

void frmRptList::PreSubmissionCheck() {
    RunDialogCommand([&](CommandWait& wait) {
        wait.Begin();
        if (PreCheckAudit()) {
            RelationCheck();
            wait.End();
            Unload();
        } else {
            Tell(LoadResString("表内审核没有通过，报前检查失败！"));
            wait.End();
        }
    });
}

bool frmRptList::PreCheckAudit() {
    if (ZQGrid->Rows() == 1) return true;
    // A report that could not be audited has not passed: the data must not go up on a check that broke off.
    return RunDialogCommand(false, [&](CommandWait& wait) {
        wait.Begin();
        auto audit = CreateObject<CAudit>(progid::kAudit);
        // Without a currency nothing can be audited; the relation check then says so too.
        if (cmbCurrency.Text().empty()) {
            Tell(LoadResString("请指定上报币别！"));
            return true;
        }
        const AuditCurrency currency = ChosenCurrency(cmbCurrency);
        const Date day = dtpCheck.Value();
        bool passed = true;
        for (const int32_t row : CheckedRows()) {
            const TemplateRecord report = TemplateOfRow(row);
            const auto [year, period] =
                PeriodOfReport(report.FCycleID, [&] { return day.Year(); }, [&] { return day.Month(); });
            if (!AuditStoredReport(*audit, report, currency.id, currency.name, year, period, day)) passed = false;
        }
        return passed;
    });
}

void frmRptList::RelationCheck() {
    if (cmbCurrency.Text().empty()) return Tell(LoadResString("请指定审核币别！"));
    const std::shared_ptr<CsWin> session = ConnectedSession();

    auto companies = std::make_shared<DataList>();
    const std::shared_ptr<CsCompanyObjects> companyObjects = Required(session).CompanyObjects();
    companies->Add(Variant(Required(Required(companyObjects).CompanySet()).GetDetailByNum(FormCompanyNum)));

    auto currencies = std::make_shared<DataList>();
    const std::shared_ptr<CsCurrencySet> currencySet = session->CurrencySet();
    auto addCurrency = [&](int32_t entry) {
        currencies->Add(Variant(Required(currencySet).GetDetailByID(cmbCurrency.ItemData(entry))));
    };
    if (cmbCurrency.Text() != LoadResString("所有币别")) {
        addCurrency(cmbCurrency.ListIndex());
    } else {
        // Every listed currency: all entries but the last, which is the entry for all of them.
        for (int32_t entry = 0; entry <= cmbCurrency.ListCount() - 2; ++entry) addCurrency(entry);
    }

    const std::shared_ptr<CsRelationSet> relationSet = Required(session->RptObjects()).RelationSet();
    auto relations = std::make_shared<DataList>();
    Required(relationSet).Refresh();
    const int32_t count = relationSet->Count();
    for (int32_t position = 1; position <= count; ++position)
        relations->Add(Required(relationSet->GetDetailByPos(position)).ToDict());

    Required(relationSet->Check(companies, currencies, relations, dtpCheck.Value(), kPreSubmissionRelationCheck)).Show();
}

bool frmRptList::AuditStoredReport(CAudit& audit, const TemplateRecord& report, int32_t currencyId,
                                   const std::string& currencyName, int32_t year, int32_t period, Date day) {
    // A report without stored data is neither passed nor failed.
    const auto stored = GetReportContent(report.FRptGroupID, currencyId, FormCompanyNum, year, period, day);
    if (!stored) return true;
    // The stored form is what ZQS12 holds: the content goes in unconverted.
    ZQS12->SetBlob(stored->GetField("FRptContent"));
    SetAuditPeriod(year, period, day, report.FCycleID);
    return audit.DoAudit(ZQS12, report.FRptGroupName, currencyName);
}

void frmRptList::SetAuditPeriod(int32_t year, int32_t period, Date day, int32_t cycle) {
    AuditYear = year;
    AuditDay = day;
    if (cycle == cycle::kDaily) AuditYear = 0;
    // Quarterly and half-yearly periods outside the year, and codes that are no cycle, keep the months.
    if (const auto months = PeriodMonthRange(cycle, period)) {
        AuditBeginPeriod = months->first;
        AuditEndPeriod = months->last;
    }
}

void frmRptList::ConnectAuditEvents() {
    ZQS12->FunctionCall = [this](const std::string& name, Variant& params, Variant& result, int32_t& status) {
        AnswerFunctionCall(name, params, result, status);
    };
}

}  // namespace torvane
