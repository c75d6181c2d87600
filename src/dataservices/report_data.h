// The report data services: whether a period's stored report exists, its record, and its deletion, each by
// the filter text that names the stored record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/date.h"
#include "platform/services/data_record.h"

namespace torvane {

// Each reports its own error and then answers false or nothing, so that an audit goes on with the next report.
[[nodiscard]] bool ReportDataExists(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                    int32_t year, int32_t period, Date day);
// The stored report, or nothing.
std::shared_ptr<DataRecord> GetReportContent(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                             int32_t year, int32_t period, Date day);

// The same two lookups for a caller whose one handler reports every failure of its steps: their errors reach
// the caller, so that a failure is told once and is not taken for a report that is not there.
[[nodiscard]] bool LookUpReportData(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                    int32_t year, int32_t period, Date day);
[[nodiscard]] std::shared_ptr<DataRecord> LookUpReportContent(int32_t rptGroupId, int32_t currencyId,
                                                              const std::string& companyNum, int32_t year,
                                                              int32_t period, Date day);
// Note the order: company number before currency id.
[[nodiscard]] bool DeleteReportData(int32_t rptGroupId, const std::string& companyNum, int32_t currencyId,
                                    int32_t year, int32_t period, Date day);

}  // namespace torvane
