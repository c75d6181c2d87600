// The suite's process-wide message service: every message, question and error report of the component goes
// through it to the current UI backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/com_error.h"
#include "platform/automation/variant.h"

namespace torvane {

class MessageServiceObject {
public:
    // The complete, already translated message.
    void ShowMessage(const std::string& text);
    // The question; the answer comes back in answer (-1 yes).
    void AskQuestion(const std::string& text, bool& flag, int16_t& answer);
    // The current error, with further details (the component always passes none).
    void ReportError(const ComError& error, const std::vector<Variant>& details = {});
};

// The global object, always available.
MessageServiceObject& MessageService();

}  // namespace torvane
