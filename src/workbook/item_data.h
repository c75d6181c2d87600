// ITEM, the amount of one consolidation item for a company, currency and period (or day), read from the item
// data of the consolidation session object. Which amount (of the period or accumulated, from the year's
// beginning or not) the call's two flags say.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"

namespace torvane {

// params holds the call's arguments at positions 0 to 6 from its first element: the item number, an unread
// place, then the offsets and flags of the report's cycle (a daily report offsets year, month and day of
// its day). The amount, or Empty when the stored record has a data type of its own. Errors reach the caller.
[[nodiscard]] Variant EvalItem(const Variant& params, int32_t cycle, const std::string& companyNum,
                               const std::string& currencyNum, int32_t year, int32_t period, Date day);

}  // namespace torvane
