#include "suite/admin/store_listing.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/automation/conversions.h"
#include "suite/store/iso_date.h"

namespace torvane::suite::admin {

std::vector<CompanyInfo> ListCompanies(Database& database) {
    auto query = database.Prepare("SELECT FNumber, FName, FParentNum FROM companies ORDER BY FNumber");
    std::vector<CompanyInfo> companies;
    while (query.Next()) companies.push_back({query.Text(0), query.Text(1), query.IsNull(2) ? "" : query.Text(2)});
    return companies;
}

std::vector<UserRow> ListUsers(Database& database) {
    auto query = database.Prepare(
        "SELECT u.FName, u.FCompanyNum, u.FLanguage, r.FRightCode FROM users u "
        "LEFT JOIN user_rights r ON r.FUserID = u.FUserID ORDER BY u.FName, r.FRightCode");
    std::vector<UserRow> users;
    while (query.Next()) {
        if (users.empty() || users.back().name != query.Text(0))
            users.push_back({query.Text(0), query.Text(1), query.Text(2), {}});
        if (!query.IsNull(3)) users.back().rights.push_back(static_cast<int32_t>(query.Int(3)));
    }
    return users;
}

std::vector<CurrencyInfoRow> ListCurrencyRows(Database& database) { return ListCurrencies(database); }

std::vector<TemplateRow> ListTemplateRows(Database& database) {
    std::vector<TemplateRow> templates;
    auto query = database.Prepare(
        "SELECT FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FUptDate, FCompanyNum FROM catalogue "
        "ORDER BY FRptGroupNum, FCompanyNum");
    while (query.Next()) {
        const auto id = static_cast<int32_t>(query.Int(0));
        if (templates.empty() || templates.back().info.id != id) {
            TemplateInfo info;
            info.id = id;
            info.number = query.Text(1);
            info.name = query.Text(2);
            info.cycle = static_cast<int32_t>(query.Int(3));
            info.updated = FromIsoDate(query.Text(4));
            templates.push_back({std::move(info), {}});
        }
        templates.back().companies.push_back(query.Text(5));
    }
    return templates;
}

std::vector<StoredPeriod> ListStoredPeriods(Database& database, const std::string& companyNum) {
    struct Known {
        std::string number, name;
        int32_t cycle;
    };
    std::map<int32_t, Known> deleted;
    const auto rows = ListDeletedTemplates(database, companyNum);
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        deleted[CLng(rows->Field("FRptGroupID"))] = {CStr(rows->Field("FRptGroupNum")), CStr(rows->Field("FRptGroupName")),
                                                     CLng(rows->Field("FCycleID"))};

    std::vector<StoredPeriod> periods;
    for (const StoredReport& report : ListReportsOfCompany(database, companyNum, false)) {
        StoredPeriod stored;
        if (const auto info = FindTemplate(database, companyNum, report.rptGroupId)) {
            stored.templateNumber = info->number;
            stored.templateName = info->name;
            stored.cycle = info->cycle;
        } else if (const auto it = deleted.find(report.rptGroupId); it != deleted.end()) {
            stored.templateNumber = it->second.number;
            stored.templateName = it->second.name;
            stored.cycle = it->second.cycle;
            stored.templateDeleted = true;
        }
        const auto currency = FindCurrency(database, report.currencyId);
        stored.currencyNumber = currency ? currency->number : std::to_string(report.currencyId);
        stored.year = report.year;
        stored.period = report.period;
        stored.day = report.day;
        periods.push_back(std::move(stored));
    }
    std::stable_sort(periods.begin(), periods.end(), [](const StoredPeriod& a, const StoredPeriod& b) {
        return std::tie(a.templateNumber, a.currencyNumber) < std::tie(b.templateNumber, b.currencyNumber);
    });
    return periods;
}

}  // namespace torvane::suite::admin
