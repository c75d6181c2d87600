#include "suite/objects/report_objects.h"

#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"

namespace torvane::suite {

bool RptContentInfoObject::IsExists(const std::string& propsString, const std::string& filter) {
    return TracedCall(
        progid::kRptContentInfo, "IsExists",
        [&] {
            const ParsedFilter parsed = ParseFilter(filter, ReportDataFilterTable());
            {
                // The session is checked in the lookup's own round trip.
                auto session = Session::OpenForLookup(propsString, right::kView);
                const bool exists = ReportExists(session.Db(), session.CompanyNum(), parsed);
                if (session.Confirm(false)) return exists;
            }
            auto session = Session::Open(propsString, right::kView);
            return ReportExists(session.Db(), session.CompanyNum(), parsed);
        },
        SecretArg{propsString}, filter);
}

std::shared_ptr<DataRecord> RptContentInfoObject::GetDetail(const std::string& propsString, const std::string& filter) {
    return TracedCall(
        progid::kRptContentInfo, "GetDetail",
        [&]() -> std::shared_ptr<DataRecord> {
            const ParsedFilter parsed = ParseFilter(filter, ReportDataFilterTable());
            auto session = Session::Open(propsString, right::kView);
            const auto report = FindReport(session.Db(), session.CompanyNum(), parsed);
            return report ? ReportRecord(*report) : nullptr;
        },
        SecretArg{propsString}, filter);
}

std::shared_ptr<Recordset> CurrencyInfoObject::GetNameList(const std::string& propsString, const std::string& filter,
                                                           const std::string& sortField) {
    return TracedCall(
        progid::kCurrencyInfo, "GetNameList",
        [&] {
            const ParsedFilter parsed = ParseFilter(filter, CurrencyFilterTable());
            const std::string orderBy = OrderByClause(sortField, CurrencyFilterTable());
            auto session = Session::Open(propsString, right::kView);
            auto query = session.Db().Prepare("SELECT FCurrencyID, FNumber, FName FROM currencies" +
                                              WhereClause(parsed) + orderBy);
            BindFilter(query, parsed);
            auto rows = std::make_shared<Recordset>(std::vector<std::string>{"FCurrencyID", "FNumber", "FName"});
            while (query.Next())
                rows->AddRow({Variant(static_cast<int32_t>(query.Int(0))), Variant(query.Text(1)), Variant(query.Text(2))});
            return rows;
        },
        SecretArg{propsString}, filter, sortField);
}

}  // namespace torvane::suite
