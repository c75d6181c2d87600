#include "dataservices/report_data.h"

#include "dataservices/report_day.h"
#include "floor/connected_session.h"
#include "floor/method_errors.h"
#include "floor/required.h"
#include "floor/session.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"

namespace torvane {
namespace {

// A text literal of a filter: every single quote in the value is doubled, so that no company number can end
// the literal early and add conditions of its own.
void AppendQuoted(std::string& filter, std::string_view value) {
    filter += '\'';
    for (char c : value) {
        filter += c;
        if (c == '\'') filter += '\'';
    }
    filter += '\'';
}

std::string Quoted(std::string_view value) {
    std::string literal;
    AppendQuoted(literal, value);
    return literal;
}

std::string DayLiteral(Date day) { return Quoted(ShortDateText(day)); }

// The two lookups' filters differ by one blank before "and". Each is kept to the blank as the services have
// always received it: a filter is a text handed to another component, which may log or compare it as it is.
constexpr std::string_view kExistenceCurrencyPiece = " and FCurrencyID=";
constexpr std::string_view kContentCurrencyPiece = "  and FCurrencyID=";

std::string LookupFilter(std::string_view currencyPiece, int32_t rptGroupId, int32_t currencyId,
                         const std::string& companyNum, int32_t year, int32_t period, Date day) {
    // Built in place: the lookups run once for every report that a dialog or an audit asks about.
    std::string filter;
    filter.reserve(128);
    filter += " FRptGroupID=";
    filter += std::to_string(rptGroupId);
    filter += currencyPiece;
    filter += std::to_string(currencyId);
    filter += " and FRptType=1 and FCompanyNum=";
    AppendQuoted(filter, companyNum);
    if (year < 0 && period < 0) {
        filter += " AND FYear < 0 AND FPeriod <0 AND FDay=";
        AppendQuoted(filter, ShortDateText(day));
    } else {
        filter += " AND FYear=";
        filter += std::to_string(year);
        filter += " AND  FPeriod=";
        filter += std::to_string(period);
    }
    return filter;
}

std::string DeletionFilter(int32_t rptGroupId, const std::string& companyNum, int32_t currencyId, int32_t year,
                           int32_t period, Date day) {
    std::string filter = "FCompanyNum=" + Quoted(companyNum) + " And FRptType=1";
    filter += " And FRptGroupID=" + std::to_string(rptGroupId);
    filter += " And FCurrencyID=" + std::to_string(currencyId);
    filter += " And FYear=" + std::to_string(year);
    filter += " And FPeriod=" + std::to_string(period);
    filter += " And FDay=" + DayLiteral(day);
    return filter;
}

}  // namespace

bool LookUpReportData(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum, int32_t year,
                      int32_t period, Date day) {
    const std::string filter =
        LookupFilter(kExistenceCurrencyPiece, rptGroupId, currencyId, companyNum, year, period, day);
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    return info->IsExists(GetPropsString(), filter);
}

std::shared_ptr<DataRecord> LookUpReportContent(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                                int32_t year, int32_t period, Date day) {
    const std::string filter =
        LookupFilter(kContentCurrencyPiece, rptGroupId, currencyId, companyNum, year, period, day);
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    return info->GetDetail(GetPropsString(), filter);
}

bool ReportDataExists(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum, int32_t year,
                      int32_t period, Date day) {
    return WithErrorReport(false,
                           [&] { return LookUpReportData(rptGroupId, currencyId, companyNum, year, period, day); });
}

std::shared_ptr<DataRecord> GetReportContent(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                             int32_t year, int32_t period, Date day) {
    return WithErrorReport(std::shared_ptr<DataRecord>(), [&] {
        return LookUpReportContent(rptGroupId, currencyId, companyNum, year, period, day);
    });
}

// The session object raises an error when no stored report matches; the caller shows its own message.
bool DeleteReportData(int32_t rptGroupId, const std::string& companyNum, int32_t currencyId, int32_t year,
                      int32_t period, Date day) {
    return WithoutErrorReport(false, [&] {
        const std::string filter =
            DeletionFilter(rptGroupId, companyNum, currencyId, year, period, StoredReportDay(year, day));
        auto contents = Required(ConnectedSession()->RptObjects()).RptContentSet();
        auto record = Required(contents).GetDetail(filter);
        if (!record) RaiseError(errc::kObjectNotSet);
        contents->Delete(record);
        return true;
    });
}

}  // namespace torvane
