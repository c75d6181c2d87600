#include "dataservices/cycles.h"

#include <limits>

#include "localisation/resource_strings.h"
#include "platform/automation/com_error.h"

namespace torvane {

std::string CycleName(int32_t cycle) {
    switch (cycle) {
        case cycle::kDaily: return LoadResString("日报");
        case cycle::kMonthly: return LoadResString("月报");
        case cycle::kQuarterly: return LoadResString("季报");
        case cycle::kHalfYearly: return LoadResString("半年报");
        case cycle::kYearly: return LoadResString("年报");
        default: return {};
    }
}

int32_t MonthToPeriod(int32_t month, int32_t cycle) {
    if (cycle == cycle::kDaily) return 0;
    // Wide arithmetic and a division that rounds down, also for months below 1 and codes that are no cycle.
    const int64_t offset = int64_t{month} - 1;
    int64_t quotient = offset / cycle;
    if (offset % cycle != 0 && (offset < 0) != (cycle < 0)) --quotient;
    const int64_t period = quotient + 1;
    if (period > std::numeric_limits<int32_t>::max()) RaiseError(errc::kOverflow);
    return static_cast<int32_t>(period);
}

std::optional<PeriodMonths> PeriodMonthRange(int32_t cycle, int32_t period) {
    switch (cycle) {
        case cycle::kDaily: return PeriodMonths{0, 0};
        case cycle::kMonthly: return PeriodMonths{period, period};
        case cycle::kQuarterly:
        case cycle::kHalfYearly: {
            const int32_t periods = 12 / cycle;
            if (period < 1 || period > periods) return std::nullopt;
            return PeriodMonths{(period - 1) * cycle + 1, period * cycle};
        }
        case cycle::kYearly: return PeriodMonths{1, 12};
        default: return std::nullopt;
    }
}

}  // namespace torvane
