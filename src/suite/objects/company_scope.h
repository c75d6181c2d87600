// The company scope of a session: it sees and changes its own company's templates and data, and reads the
// data of the companies below it, at any depth (a parent reads what its members handed in). The scope is
// decided in SQL that both store engines run, with the session's company as a bound parameter, so that no
// number that a host passes can widen it.
#pragma once

#include <string>

#include "suite/store/database.h"

namespace torvane::suite {

// A common table expression "readable(FNumber)": the companies whose data a session of the company bound as
// ?1 may read. Put it before a SELECT and ask "FCompanyNum IN (SELECT FNumber FROM readable)".
inline constexpr const char* kReadableCompanies =
    "WITH RECURSIVE readable(FNumber) AS (SELECT CAST(?1 AS TEXT) UNION "
    "SELECT c.FNumber FROM companies c JOIN readable r ON c.FParentNum = r.FNumber) ";
inline constexpr const char* kInReadableScope = "FCompanyNum IN (SELECT FNumber FROM readable)";

// Whether a session of sessionCompany may read the data of company.
[[nodiscard]] bool MayRead(Database& database, const std::string& sessionCompany, const std::string& company);

// Refuses, with a message for the person, a change to data of another company than the session's own.
void RequireOwnCompany(const std::string& sessionCompany, const std::string& company);

}  // namespace torvane::suite
