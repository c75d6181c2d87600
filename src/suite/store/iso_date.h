// Dates as the store keeps them: yyyy-mm-dd texts, which sort as the dates do and read the same whatever the
// platform's short date pattern is.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/date.h"

namespace torvane::suite {

[[nodiscard]] std::string IsoDate(Date date);
// The date of a yyyy-mm-dd text; fails on anything else, which means the store was written by something else.
[[nodiscard]] Date FromIsoDate(std::string_view text);

}  // namespace torvane::suite
