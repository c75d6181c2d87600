#include "suite/objects/catalogue_objects.h"

#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "platform/suite/prog_ids.h"
#include "suite/i18n/suite_text.h"
#include "suite/objects/companies.h"
#include "suite/objects/sessions.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/template_catalogue.h"
#include "suite/objects/traced_call.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

std::shared_ptr<Recordset> RptGroupInfoObject::GetList(const std::string& propsString, const std::string& filter,
                                                       const std::string& sortField) {
    return TracedCall(
        progid::kRptGroupInfo, "GetList",
        [&] {
            const ParsedFilter parsed = ParseFilter(filter, TemplateFilterTable());
            const std::string orderBy = OrderByClause(sortField, TemplateFilterTable());
            auto session = Session::Open(propsString, right::kView);
            return ListTemplates(session.Db(), session.CompanyNum(), parsed, orderBy);
        },
        SecretArg{propsString}, filter, sortField);
}

bool RptGroupUpdateObject::DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) {
    return TracedCall(
        progid::kRptGroupUpdate, "DeleteForce",
        [&] {
            auto session = Session::Open(propsString, right::kDeleteTemplate);
            return DeleteTemplate(session.Db(), session.CompanyNum(), rptGroupId, keepData);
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
