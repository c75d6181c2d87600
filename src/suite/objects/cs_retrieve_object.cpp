#include "suite/objects/cs_retrieve_object.h"

#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/companies.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/kept_catalogue.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/iso_date.h"

namespace torvane::suite {

std::shared_ptr<Recordset> CsRetrieveObject::GetDelCsSample(const std::string& propsString) {
    return TracedCall(
        progid::kCsRetrieve, "GetDelCsSample",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            return ListDeletedTemplates(session.Db(), session.CompanyNum());
        },
        SecretArg{propsString});
}

bool CsRetrieveObject::GetExistRpt(const std::string& propsString, int32_t year, int32_t month, Date day,
                                   int32_t currencyId, std::shared_ptr<DataList>& list) {
    return TracedCall(
        progid::kCsRetrieve, "GetExistRpt",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            // A month becomes each template's own period; daily templates are found by the day. The period is
            // the month's floor division, as the component computes it, also for a month out of range.
            auto query = session.Db().Prepare(
                "SELECT t.FRptGroupID, t.FRptGroupName, t.FRptGroupNum, t.FCycleID, t.FBaseRptStyle, t.FUptDate "
                "FROM catalogue t WHERE t.FCompanyNum = ?1 AND EXISTS (SELECT 1 FROM report_data d "
                "WHERE d.FRptGroupID = t.FRptGroupID AND d.FCompanyNum = ?1 AND d.FCurrencyID = ?2 AND d.FRptType = 1 AND CASE WHEN t.FCycleID = 0 "
                "THEN d.FYear < 0 AND d.FPeriod < 0 AND d.FDay = ?5 "
                "ELSE d.FYear = ?3 AND d.FPeriod = ((?4 - 1) - ((((?4 - 1) % t.FCycleID) + t.FCycleID) % t.FCycleID)) "
                "/ t.FCycleID + 1 END) ORDER BY t.FRptGroupNum");
            query.Bind(1, session.CompanyNum()).Bind(2, currencyId).Bind(3, year).Bind(4, month).Bind(5, IsoDate(day));
            auto found = std::make_shared<DataList>(1);
            while (query.Next()) {
                auto record = std::make_shared<DataRecord>();
                record->SetField("FRptGroupID", static_cast<int32_t>(query.Int(0)));
                record->SetField("FRptGroupName", query.Text(1));
                record->SetField("FRptGroupNum", query.Text(2));
                record->SetField("FCycleID", static_cast<int32_t>(query.Int(3)));
                record->SetField("FBaseRptStyle", static_cast<int32_t>(query.Int(4)));
                record->SetField("FUptDate", FromIsoDate(query.Text(5)));
                found->Add(Variant(record));
            }
            list = found;
            return true;
        },
        SecretArg{propsString}, year, month, day, currencyId, list);
}

Variant CsRetrieveObject::ReadProfileValue(const std::string& propsString, const std::string& key) {
    return TracedCall(
        progid::kCsRetrieve, "ReadProfileValue",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            return Variant(ProfileValue(session.Db(), session.CompanyNum(), key));
        },
        SecretArg{propsString}, key);
}

bool CsRetrieveObject::GetDeleteCsRpt(const std::string& propsString, const std::string& rptGroupNum, int32_t year,
                                      int32_t period, Date day, const std::string& currencyNum,
                                      const std::string& companyNum, Variant& content) {
    return TracedCall(
        progid::kCsRetrieve, "GetDeleteCsRpt",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            Database& database = session.Db();
            if (!MayRead(database, session.CompanyNum(), companyNum)) return false;
            const int32_t currencyId = CurrencyIdByNumber(database, currencyNum);
            // The latest deletion of that number first: a number can have been deleted more than once.
            const std::vector<int32_t> ids = DeletedTemplateIds(database, session.CompanyNum(), rptGroupNum);
            for (int32_t id : ids) {
                if (auto found = FindContentOfPeriod(database, id, currencyId, companyNum, year, period, day)) {
                    content = Variant(std::move(*found));
                    return true;
                }
            }
            return false;
        },
        SecretArg{propsString}, rptGroupNum, year, period, day, currencyNum, companyNum, content);
}

Variant CsRetrieveObject::GetRptGroupID(const std::string& propsString, const std::string& key) {
    return TracedCall(
        progid::kCsRetrieve, "GetRptGroupID",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            return Variant(TemplateIdByNumber(session.Db(), session.CompanyNum(), key));
        },
        SecretArg{propsString}, key);
}

Variant CsRetrieveObject::GetCurrencyID(const std::string& propsString, const std::string& currencyNum) {
    return TracedCall(
        progid::kCsRetrieve, "GetCurrencyID",
        [&] {
            auto session = Session::Open(propsString, right::kView);
            return Variant(CurrencyIdByNumber(session.Db(), currencyNum));
        },
        SecretArg{propsString}, currencyNum);
}

Variant CsRetrieveObject::GetCurCompanyNum(const std::string& propsString) {
    return TracedCall(
        progid::kCsRetrieve, "GetCurCompanyNum",
        [&] { return Variant(Session::Open(propsString, right::kView).CompanyNum()); }, SecretArg{propsString});
}

Variant CsRetrieveObject::GetCsData(const std::string& propsString, int32_t& year, int32_t& period, Date& day,
                                    int32_t& rptGroupId, int32_t& currencyId, std::string& companyNum) {
    return TracedCall(
        progid::kCsRetrieve, "GetCsData",
        [&] {
            // Another company's data is there only for a session that may read it, and only for a template
            // of the session's own catalogue; otherwise there is none, as for a period never filled.
            const auto answer = [&](Session& session) {
                Database& database = session.Db();
                if (!MayRead(database, session.CompanyNum(), companyNum) ||
                    !CatalogueHolds(database, session.CompanyNum(), rptGroupId))
                    return Variant::Null();
                auto content = FindContentOfPeriod(database, rptGroupId, currencyId, companyNum, year, period, day);
                return content ? Variant(std::move(*content)) : Variant::Null();
            };
            {
                // The session and the catalogue version are checked in the lookup's own round trip.
                auto session = Session::OpenForLookup(propsString, right::kView);
                Variant found = answer(session);
                if (session.Confirm(true)) return found;
            }
            auto session = Session::Open(propsString, right::kView);
            return answer(session);
        },
        SecretArg{propsString}, year, period, day, rptGroupId, currencyId, companyNum);
}

}  // namespace torvane::suite
