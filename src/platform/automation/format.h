// Format as the automation run time has it, for the patterns this system uses: date patterns such as
// "yyyy年mm月dd日" or "yyyy-mm-dd hh:nn:ss" (mm after h is minutes), and simple number patterns such as
// "0", "00" and "#,##0.00". Characters that are no pattern letter stand for themselves; text between double
// quotes and a character after a backslash are literal.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace torvane {

std::string Format(const Variant& value, std::string_view pattern = {});

}  // namespace torvane
