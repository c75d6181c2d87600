// What a dialog's command says to the person when it stops or finishes: one message, shown and done.
#pragma once

#include <string>

#include "platform/services/message_service.h"

namespace torvane {

inline void Tell(const std::string& text) { MessageService().ShowMessage(text); }

}  // namespace torvane
