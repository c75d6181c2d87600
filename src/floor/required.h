// Object references that the suite hands back may be Nothing. Using one then fails as the automation run time
// fails on Nothing (error 91), which the caller's error convention turns into a message or a failure value.
#pragma once

#include <memory>

#include "platform/automation/com_error.h"

namespace torvane {

template <class T>
T& Required(const std::shared_ptr<T>& object) {
    if (!object) RaiseError(errc::kObjectNotSet);
    return *object;
}

}  // namespace torvane
