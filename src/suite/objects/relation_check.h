// Report relations: rules between two reports' cells, such as "the total on the balance sheet equals the
// total on the monthly summary". A relation is checked for a company, a currency and a date: each side's
// template gives the period that contains the date, its stored report gives the cell's value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/objects/companies.h"
#include "suite/store/database.h"

namespace torvane::suite {

struct RelationInfo {
    std::string number;
    std::string name;
    std::string leftReport;  // template number
    std::string leftSheet;   // sheet name
    std::string leftCell;    // A1 reference
    std::string op;          // =, <>, <, >, <= or >=
    std::string rightReport;
    std::string rightSheet;
    std::string rightCell;
    double tolerance = 0;
};

[[nodiscard]] std::vector<RelationInfo> LoadRelations(Database& database);
// Checks the parts of a relation that do not need the store: an operator, cells, a non-negative tolerance.
void CheckRelationInfo(const RelationInfo& relation);

struct RelationOutcome {
    enum class Kind { Holds, Fails, MissingData, Error };
    Kind kind = Kind::Holds;
    RelationInfo relation;
    std::string companyNum;
    std::string currencyNum;
    Date date;
    Variant left, right;
    std::string detail;  // the missing report's number, or the error's description
};

// Every relation for every company and currency on that date, the templates as the reader's catalogue has
// them. A pair of reports of which neither is stored is not checked (nothing was filled in); one side missing
// is an outcome of its own. The caller keeps the companies to those the reader may read.
[[nodiscard]] std::vector<RelationOutcome> CheckRelations(Database& database, const std::string& readerCompany,
                                                          const std::vector<CompanyInfo>& companies,
                                                          const std::vector<CurrencyInfoRow>& currencies,
                                                          const std::vector<RelationInfo>& relations, Date date);

// The date for which a stored report stands when relations are checked over stored periods: its day for a
// daily report, otherwise the last day of its period; nothing for a period that names no date.
[[nodiscard]] std::optional<Date> ReportDate(int32_t cycle, int32_t year, int32_t period, Date day);

// The outcome for the person: the failures one a line, or that every relation holds.
[[nodiscard]] std::string DescribeOutcomes(const std::vector<RelationOutcome>& outcomes);

}  // namespace torvane::suite
