// The day under which a report is stored and looked for when it is deleted: only daily reports (year -100,
// or any year that is not above 0) name their own day; every other report is stored under 1900-01-01.
#pragma once

#include <cstdint>

#include "platform/automation/date.h"

namespace torvane {

[[nodiscard]] Date StoredReportDay(int32_t year, Date day);

}  // namespace torvane
