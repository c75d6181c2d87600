#include "platform/suite/report_cycles.h"

#include <limits>

#include "platform/automation/com_error.h"

namespace torvane {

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

bool IsStorablePeriod(int32_t cycle, int32_t year, int32_t period) {
    if (cycle == cycle::kDaily) return year < 0 && period < 0;
    if (cycle < 0) return false;
    return period >= 1 && period <= 12 / cycle;
}

}  // namespace torvane
