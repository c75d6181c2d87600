#include "suite/objects/catalogue_objects.h"

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/companies.h"
#include "suite/objects/kept_catalogue.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// Deletes the template's stored data of every period but those that the parent accepted, each deletion in the
// report's history; returns the periods kept, as people name them.
std::vector<std::string> DeleteDataUnlessLocked(Database& database, const std::string& companyNum, int32_t rptGroupId,
                                                const Actor& actor) {
    std::vector<std::string> kept;
    for (const StoredReport& report : ListReportsOfCompany(database, companyNum, false)) {
        if (report.rptGroupId != rptGroupId) continue;
        const SubmissionKey key = SubmissionKey::Of(report);
        const Submission submission = LoadSubmission(database, key);
        if (submission.Locked()) {
            kept.push_back(KeyLabel(database, key, companyNum));
            continue;
        }
        DeleteReport(database, companyNum, report.rptId);
        RecordAct(database, key, Act::Deleted, actor, submission.Revision());
    }
    return kept;
}

}  // namespace

std::shared_ptr<Recordset> RptGroupInfoObject::GetList(const std::string& propsString, const std::string& filter,
                                                       const std::string& sortField) {
    return TracedCall(
        progid::kRptGroupInfo, "GetList",
        [&] {
            const ParsedFilter parsed = ParseFilter(filter, TemplateFilterTable());
            const std::string orderBy = OrderByClause(sortField, TemplateFilterTable());
            auto session = Session::Open(propsString, right::kView);
            return KeptTemplateList(session.Db(), session.CompanyNum(), parsed, orderBy);
        },
        SecretArg{propsString}, filter, sortField);
}

bool RptGroupUpdateObject::DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) {
    return TracedCall(
        progid::kRptGroupUpdate, "DeleteForce",
        [&] {
            auto session = Session::Open(propsString, right::kDeleteTemplate);
            Database& database = session.Db();
            const std::string& company = session.CompanyNum();
            const auto info = FindTemplate(database, company, rptGroupId);
            if (!info) return false;
            std::vector<std::string> kept;
            database.Transaction([&] {
                if (!keepData) kept = DeleteDataUnlessLocked(database, company, rptGroupId, {company, session.Info().userName});
                // Data that stays is found as a deleted template's, as when the person chose to keep it.
                (void)DeleteTemplate(database, company, rptGroupId, keepData || !kept.empty());
            });
            if (!kept.empty()) {
                std::string text = fmt::format(
                    fmt::runtime(SuiteText("删除报表模板 {0}（{1}）时，上级单位已经接受并锁定的 {2} 期数据没有删除，作为已删除模板的数据保留，仍可查看：")),
                    info->name, info->number, kept.size());
                for (const std::string& label : kept) text += "\n" + label;
                MessageService().ShowMessage(text);
            }
            return true;
        },
        SecretArg{propsString}, rptGroupId, keepData);
}

std::shared_ptr<DataRecord> RptSampleInfoObject::GetDetail(const std::string& propsString, const std::string& filter) {
    return TracedCall(
        progid::kRptSampleInfo, "GetDetail",
        [&]() -> std::shared_ptr<DataRecord> {
            const ParsedFilter parsed = ParseFilter(filter, TemplateContentFilterTable());
            auto session = Session::Open(propsString, right::kView);
            const auto content = FindTemplateContent(session.Db(), session.CompanyNum(), parsed);
            if (!content) return nullptr;
            auto record = std::make_shared<DataRecord>();
            record->SetField("FRptGroupID", content->id);
            record->SetField("FRptType", content->type);
            record->SetField("FRptContent", content->content);
            return record;
        },
        SecretArg{propsString}, filter);
}

bool RptSampleUpdateObject::Save(const std::string& propsString, const std::shared_ptr<DataRecord>& record) {
    return TracedCall(
        progid::kRptSampleUpdate, "Save",
        [&] {
            if (!record) RaiseSuiteError(suite_errc::kBadInput, "no template record to save");
            TemplateContent content{CLng(record->GetField("FRptGroupID")),
                                    record->HasField("FRptType") ? CInt(record->GetField("FRptType")) : int16_t{1},
                                    ContentBytes(record->GetField("FRptContent"))};
            auto session = Session::Open(propsString, right::kModifyTemplate);
            // The parent's word on its templates holds here too, not only when the component opens one.
            if (UCase(Trim(ProfileValue(session.Db(), session.CompanyNum(), "ModelCanBeUpdate"))) == "FALSE")
                RaiseSuiteError(suite_errc::kOutOfScope, SuiteText("上级单位不允许修改下发报表模板！"));
            SaveTemplateContent(session.Db(), session.CompanyNum(), content);
            return true;
        },
        SecretArg{propsString}, record);
}

}  // namespace torvane::suite
