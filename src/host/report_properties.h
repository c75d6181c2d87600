// The report properties of the host's open workbooks (suite/sheet_components/report_properties.h), the kinds
// of workbook they tell, and a report's period as people write it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/automation/date.h"
#include "suite/sheet_components/report_properties.h"

namespace torvane::host {

// The __RptType__ kinds: a template opened for modification, report data opened for filling or for viewing.
inline constexpr int32_t kKindTemplate = 2;
inline constexpr int32_t kKindFill = 8;
inline constexpr int32_t kKindView = 7;

using suite::ReportProperties;

// What the kind stands for: "template", "fill", "view".
[[nodiscard]] std::string KindName(std::optional<int32_t> kind);

// A report's period as people write it: 2024-05-17 (daily), 2024-05, 2024-Q2, 2024-H1, 2024 (yearly);
// "2024 P13" for a cycle that is no cycle, "P5" without a year, empty when nothing is known.
[[nodiscard]] std::string PeriodLabel(std::optional<int32_t> cycle, std::optional<int32_t> year,
                                      std::optional<int32_t> period, std::optional<Date> day);

}  // namespace torvane::host
