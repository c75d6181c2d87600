#include "suite/objects/companies.h"

namespace torvane::suite {

std::optional<CompanyInfo> FindCompany(Database& database, const std::string& number) {
    auto query = database.Prepare("SELECT FNumber, FName, coalesce(FParentNum, '') FROM companies WHERE FNumber = ?1");
    query.Bind(1, number);
    if (!query.Next()) return std::nullopt;
    return CompanyInfo{query.Text(0), query.Text(1), query.Text(2)};
}

std::optional<CurrencyInfoRow> FindCurrency(Database& database, int32_t id) {
    auto query = database.Prepare("SELECT FCurrencyID, FNumber, FName FROM currencies WHERE FCurrencyID = ?1");
    query.Bind(1, id);
    if (!query.Next()) return std::nullopt;
    return CurrencyInfoRow{static_cast<int32_t>(query.Int(0)), query.Text(1), query.Text(2)};
}

int32_t CurrencyIdByNumber(Database& database, const std::string& number) {
    auto query = database.Prepare("SELECT FCurrencyID FROM currencies WHERE FNumber = ?1");
    query.Bind(1, number);
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

std::vector<CurrencyInfoRow> ListCurrencies(Database& database) {
    auto query = database.Prepare("SELECT FCurrencyID, FNumber, FName FROM currencies WHERE FNumber <> ?1 ORDER BY FCurrencyID");
    query.Bind(1, kPlaceholderCurrency);
    std::vector<CurrencyInfoRow> rows;
    while (query.Next()) rows.push_back({static_cast<int32_t>(query.Int(0)), query.Text(1), query.Text(2)});
    return rows;
}

std::string ProfileValue(Database& database, const std::string& companyNum, const std::string& key) {
    auto query = database.Prepare("SELECT FValue FROM profile WHERE FCompanyNum = ?1 AND FKey = ?2");
    query.Bind(1, companyNum).Bind(2, key);
    return query.Next() ? query.Text(0) : std::string();
}

}  // namespace torvane::suite
