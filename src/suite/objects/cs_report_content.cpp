#include "suite/objects/cs_report_content.h"

#include <fmt/format.h>

#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/sessions.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

void StoredReportRecord::SetRptContent(const Variant& value) { report_.content = ContentBytes(value); }

void StoredReportRecord::Save() {
    TracedCall(
        progid::kCsWin, "RptObjects.RptContentSet.Record.Save",
        [&] {
            auto session = Session::Open(login_->sDsn(), right::kFillData);
            // The record names its company and template: whatever the host put there, a session stores only
            // its own company's data, of a template of its own catalogue.
            RequireOwnCompany(session.CompanyNum(), report_.companyNum);
            if (!FindTemplate(session.Db(), session.CompanyNum(), report_.rptGroupId))
                RaiseSuiteError(suite_errc::kNotFound,
                                fmt::format(fmt::runtime(SuiteText("本单位的报表目录中没有 ID 为 {} 的报表模板。")),
                                            report_.rptGroupId),
                                "TarnCSCOM");
            // A save makes the report's next revision; a period that the parent accepted takes none.
            Database& database = session.Db();
            const SubmissionKey key = SubmissionKey::Of(report_);
            database.Transaction([&] {
                RequireUnlocked(database, key, KeyLabel(database, key, session.CompanyNum()));
                report_.rptId = SaveReport(database, report_);
                (void)RecordSave(database, key, {session.CompanyNum(), session.Info().userName});
            });
        },
        report_.rptGroupId, report_.companyNum, report_.currencyId, report_.year, report_.period, report_.day,
        Variant(report_.content));
}

std::shared_ptr<CsRptContent> RptContentSetObject::GetDetail(const std::string& filter) {
    return TracedCall(
        progid::kCsWin, "RptObjects.RptContentSet.GetDetail",
        [&]() -> std::shared_ptr<CsRptContent> {
            const ParsedFilter parsed = ParseFilter(filter, ReportDataFilterTable());
            auto session = Session::Open(login_->sDsn(), right::kView);
            auto report = FindReport(session.Db(), session.CompanyNum(), parsed);
            if (!report) RaiseSuiteError(suite_errc::kNotFound, SuiteText("没有找到符合条件的上报数据。"), "TarnCSCOM");
            return std::make_shared<StoredReportRecord>(login_, std::move(*report));
        },
        filter);
}

void RptContentSetObject::Delete(const std::shared_ptr<CsRptContent>& record) {
    TracedCall(
        progid::kCsWin, "RptObjects.RptContentSet.Delete",
        [&] {
            const auto* stored = dynamic_cast<const StoredReportRecord*>(record.get());
            if (!stored || stored->Report().rptId == 0)
                RaiseSuiteError(suite_errc::kNotFound, SuiteText("没有找到符合条件的上报数据。"), "TarnCSCOM");
            auto session = Session::Open(login_->sDsn(), right::kDeleteData);
            // A parent reads its members' data but deletes only its own.
            RequireOwnCompany(session.CompanyNum(), stored->Report().companyNum);
            Database& database = session.Db();
            const StoredReport& report = stored->Report();
            const SubmissionKey key = SubmissionKey::Of(report);
            database.Transaction([&] {
                try {
                    RequireUnlocked(database, key, KeyLabel(database, key, session.CompanyNum()));
                } catch (const ComError& refusal) {
                    // The deletion dialog tells only that the deletion failed; why, the person learns here.
                    MessageService().ShowMessage(refusal.Description());
                    throw;
                }
                DeleteReport(database, session.CompanyNum(), report.rptId);
                RecordAct(database, key, Act::Deleted, {session.CompanyNum(), session.Info().userName},
                          LoadSubmission(database, key).Revision());
            });
        },
        record);
}

std::shared_ptr<CsRptContent> RptContentSetObject::CreateNew() {
    return TracedCall(progid::kCsWin, "RptObjects.RptContentSet.CreateNew",
                      [&]() -> std::shared_ptr<CsRptContent> { return std::make_shared<StoredReportRecord>(login_, StoredReport{}); });
}

}  // namespace torvane::suite
