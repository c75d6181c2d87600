// Report cycles and periods for the component: the cycles' names, the months that a period covers, and the
// year and period that address a report (the codes and the period rule are platform/suite/report_cycles.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/suite/report_cycles.h"

namespace torvane {

// The cycle's display text, translated; empty for a code that is no cycle.
std::string CycleName(int32_t cycle);

// A report of another cycle than the daily one is opened for filling and saved only for a month from 1 to
// 12, so that no period that a month cannot give is ever stored or handed up; any year will do. Viewing,
// auditing and deleting a period that cannot be stored simply find nothing of it.
[[nodiscard]] bool IsPossibleMonth(int32_t month);
// Shows the message that refuses a month outside 1 to 12.
void RefuseImpossibleMonth();

// The first and last month that a period covers: (0, 0) for a daily report, nothing for a quarterly period
// outside 1 to 4, a half-yearly period outside 1 and 2, or a code that is no cycle.
struct PeriodMonths {
    int32_t first;
    int32_t last;
};
std::optional<PeriodMonths> PeriodMonthRange(int32_t cycle, int32_t period);

// The year and period that address a report of the cycle: the daily marker for both for a daily report,
// else the year and the period that the month falls in. The year and then the month are read only when the
// cycle needs them, so that a field that cannot be read fails for no daily report.
struct ReportPeriod {
    int32_t year = kDailyMarker;
    int32_t period = kDailyMarker;
};
template <class ReadYear, class ReadMonth>
ReportPeriod PeriodOfReport(int32_t cycle, ReadYear&& readYear, ReadMonth&& readMonth) {
    if (cycle == cycle::kDaily) return {};
    const int32_t year = readYear();
    return {year, MonthToPeriod(readMonth(), cycle)};
}

}  // namespace torvane
