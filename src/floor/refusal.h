// A refused right is no error: the method shows one message, already translated, and gives its refusal value
// (false for the Boolean methods).
#pragma once

#include <string>

#include "platform/services/message_service.h"

namespace torvane {

inline bool Refuse(const std::string& message) {
    MessageService().ShowMessage(message);
    return false;
}

}  // namespace torvane
