// The company scope of a session: it sees and changes its own company's templates and data, and reads the
// data of the companies below it, at any depth (a parent reads what its members handed in). The scope is
// decided in SQL that both store engines run, with the session's company as a bound parameter, so that no
// number that a host passes can widen it.
#pragma once

#include <string>

#include "suite/store/database.h"

namespace torvane::suite {

// A common table expression "readable(FNumber)": the companies whose data a session of the company bound as
// ?1 may read. Put it before a SELECT and add the condition kInReadableScope for the row's FCompanyNum. The
// condition is a correlated EXISTS, which leaves the choice of index to the row's own key: the lookups that
// name a company and a period stay one probe of the report key.
inline constexpr const char* kReadableCompanies =
    "WITH RECURSIVE readable(FNumber) AS (SELECT FNumber FROM companies WHERE FNumber = ?1 UNION "
    "SELECT c.FNumber FROM companies c JOIN readable r ON c.FParentNum = r.FNumber) ";
inline constexpr const char* kInReadableScope = "EXISTS (SELECT 1 FROM readable WHERE readable.FNumber = FCompanyNum)";

// Whether a session of sessionCompany may read the data of company.
[[nodiscard]] bool MayRead(Database& database, const std::string& sessionCompany, const std::string& company);

// Refuses, with a message for the person, a change to data of another company than the session's own.
void RequireOwnCompany(const std::string& sessionCompany, const std::string& company);

}  // namespace torvane::suite
