// Report cycles and periods. A cycle code is the number of months in one period: 0 daily, 1 monthly,
// 3 quarterly, 6 half-yearly, 12 yearly. A daily report is addressed with the marker -100 as its year and
// its period, and its day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane {

namespace cycle {
inline constexpr int32_t kDaily = 0;
inline constexpr int32_t kMonthly = 1;
inline constexpr int32_t kQuarterly = 3;
inline constexpr int32_t kHalfYearly = 6;
inline constexpr int32_t kYearly = 12;
}  // namespace cycle

inline constexpr int32_t kDailyMarker = -100;

// The cycle's display text, translated; empty for a code that is no cycle.
std::string CycleName(int32_t cycle);
// (month - 1) / cycle + 1, rounded down; 0 for the daily cycle. The month is not checked.
int32_t MonthToPeriod(int32_t month, int32_t cycle);

// The first and last month that a period covers: (0, 0) for a daily report, nothing for a quarterly period
// outside 1 to 4, a half-yearly period outside 1 and 2, or a code that is no cycle.
struct PeriodMonths {
    int32_t first;
    int32_t last;
};
std::optional<PeriodMonths> PeriodMonthRange(int32_t cycle, int32_t period);

}  // namespace torvane
