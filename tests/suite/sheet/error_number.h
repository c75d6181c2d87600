// The number of the ComError that an action raises, 0 when it raises none: lets a table of cases say which
// failure each one meets.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/automation/com_error.h"

namespace torvane::suite::testing {

inline int32_t ErrorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ComError& err) {
        return err.Number();
    }
    return 0;
}

}  // namespace torvane::suite::testing
