// The report data services: whether a period's stored report exists, its record, and its deletion, each by
// the filter text that names the stored record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/date.h"
#include "platform/services/data_record.h"

namespace torvane {

[[nodiscard]] bool ReportDataExists(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                    int32_t year, int32_t period, Date day);
// The stored report, or nothing.
std::shared_ptr<DataRecord> GetReportContent(int32_t rptGroupId, int32_t currencyId, const std::string& companyNum,
                                             int32_t year, int32_t period, Date day);
// Note the order: company number before currency id.
[[nodiscard]] bool DeleteReportData(int32_t rptGroupId, const std::string& companyNum, int32_t currencyId,
                                    int32_t year, int32_t period, Date day);

}  // namespace torvane
