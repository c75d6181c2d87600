// What a store holds, for the administration and for the member's own view of its stored periods: the
// companies, users, currencies and templates, and the stored reports of a company with their templates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/objects/companies.h"
#include "suite/objects/report_data.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/database.h"

namespace torvane::suite::admin {

struct UserRow {
    std::string name;
    std::string companyNum;
    std::string language;        // empty: the suite's default
    std::vector<int32_t> rights;  // the granted right codes, in ascending order
};

// Each by its number (users by name); the placeholder currency "*" is left out.
[[nodiscard]] std::vector<CompanyInfo> ListCompanies(Database& database);
[[nodiscard]] std::vector<UserRow> ListUsers(Database& database);
[[nodiscard]] std::vector<CurrencyInfoRow> ListCurrencyRows(Database& database);
// A template of the store: as the first catalogue that holds it defines it, with every company whose
// catalogue holds it.
struct TemplateRow {
    TemplateInfo info;
    std::vector<std::string> companies;
};
[[nodiscard]] std::vector<TemplateRow> ListTemplateRows(Database& database);

// A stored report of a company without its content, with its template and currency as people name them.
struct StoredPeriod {
    std::string templateNumber;
    std::string templateName;
    int32_t cycle = 0;
    bool templateDeleted = false;  // kept from a deleted template
    std::string currencyNumber;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
};
// By template number, currency and period.
[[nodiscard]] std::vector<StoredPeriod> ListStoredPeriods(Database& database, const std::string& companyNum);

}  // namespace torvane::suite::admin
