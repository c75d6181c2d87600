// Report cycles as the component and the suite both speak them: a cycle code is the number of months in one
// period (0 daily, 1 monthly, 3 quarterly, 6 half-yearly, 12 yearly), and a daily report is addressed with
// the marker -100 as its year and its period, and its day. The period that a month falls in is one rule for
// both, so that the suite finds a report where the component stored it.
#pragma once

#include <cstdint>

namespace torvane {

namespace cycle {
inline constexpr int32_t kDaily = 0;
inline constexpr int32_t kMonthly = 1;
inline constexpr int32_t kQuarterly = 3;
inline constexpr int32_t kHalfYearly = 6;
inline constexpr int32_t kYearly = 12;
}  // namespace cycle

inline constexpr int32_t kDailyMarker = -100;

// The range of the report list's year scroll bar; a year typed into its box may lie outside it.
inline constexpr int32_t kFirstReportYear = 1990;
inline constexpr int32_t kLastReportYear = 2100;
// A period that a report of the cycle can be stored for: the daily form (year and period below 0) for a
// daily report; for the other cycles one of the cycle's periods, in any year.
[[nodiscard]] bool IsStorablePeriod(int32_t cycle, int32_t year, int32_t period);

// (month - 1) / cycle + 1, rounded down; 0 for the daily cycle. The month is not checked; error 6 when the
// period does not fit in 32 bits.
[[nodiscard]] int32_t MonthToPeriod(int32_t month, int32_t cycle);

}  // namespace torvane
