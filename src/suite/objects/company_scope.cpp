#include "suite/objects/company_scope.h"

#include <fmt/format.h>

#include "suite/calls/suite_text.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

bool MayRead(Database& database, const std::string& sessionCompany, const std::string& company) {
    if (company == sessionCompany) return true;
    auto query = database.Prepare(std::string(kReadableCompanies) + "SELECT 1 FROM readable WHERE FNumber = ?2");
    query.Bind(1, sessionCompany).Bind(2, company);
    return query.Next();
}

void RequireOwnCompany(const std::string& sessionCompany, const std::string& company) {
    if (company != sessionCompany)
        RaiseSuiteError(suite_errc::kOutOfScope,
                        fmt::format(fmt::runtime(SuiteText("不能修改单位 {0} 的数据：本次登录属于单位 {1}。")), company,
                                    sessionCompany));
}

}  // namespace torvane::suite
