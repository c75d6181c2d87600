// QuabBase.SecurityInfo: the suite's rights component.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class SecurityInfo : public Object {
public:
    // Whether the session's user holds the right; any non-zero answer grants it.
    virtual Variant AccessCheck(const std::string& propsString, int16_t system, int16_t kind, int32_t& rightCode) = 0;
};

}  // namespace torvane
