// The checks against the host's open-report list (the copy that the opening methods and CsDelRpt take):
// whether the host has a template open for modification, or a period's report data open for filling.
// Both answer false on any malformed row, without a message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/date.h"

namespace torvane {

// The __RptType__ codes, which are also the kinds of the open-report list.
namespace report_kind {
inline constexpr int16_t kTemplate = 2;
inline constexpr int16_t kViewData = 7;
inline constexpr int16_t kFillData = 8;
}  // namespace report_kind

[[nodiscard]] bool IsTemplateOpen(int32_t kind, const std::string& templateName);
// The currency number takes no part in the test.
[[nodiscard]] bool IsReportDataOpen(int32_t kind, const std::string& templateName, int32_t cycle, int32_t year,
                                    int32_t period, const std::string& currencyNum, Date day);

}  // namespace torvane
