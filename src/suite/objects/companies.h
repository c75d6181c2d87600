// Companies and currencies of the store, with each company's profile values ("ModelCanBeUpdate",
// "BaseCurrencyID", ...). A company may name its parent, the company that sends it templates and receives
// its data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/store/database.h"

namespace torvane::suite {

struct CompanyInfo {
    std::string number;
    std::string name;
    std::string parentNumber;  // empty for a company without a parent
};

struct CurrencyInfoRow {
    int32_t id = 0;
    std::string number;
    std::string name;
};

// The placeholder currency whose number is "*": listed in the store, left out of the component's lists.
inline constexpr std::string_view kPlaceholderCurrency = "*";

[[nodiscard]] std::optional<CompanyInfo> FindCompany(Database& database, const std::string& number);
[[nodiscard]] std::optional<CurrencyInfoRow> FindCurrency(Database& database, int32_t id);
// 0 when no currency has that number.
[[nodiscard]] int32_t CurrencyIdByNumber(Database& database, const std::string& number);
// Every currency but the placeholder, by id.
[[nodiscard]] std::vector<CurrencyInfoRow> ListCurrencies(Database& database);

// The company's profile value, or the empty text.
[[nodiscard]] std::string ProfileValue(Database& database, const std::string& companyNum, const std::string& key);

}  // namespace torvane::suite
