#include "platform/services/message_service.h"

#include "platform/forms/ui_backend.h"

namespace torvane {

void MessageServiceObject::ShowMessage(const std::string& text) { CurrentUi().ShowMessage(text); }

void MessageServiceObject::AskQuestion(const std::string& text, bool& flag, int16_t& answer) {
    answer = CurrentUi().AskQuestion(text, flag);
}

void MessageServiceObject::ReportError(const ComError& error, const std::vector<Variant>&) { CurrentUi().ReportError(error); }

MessageServiceObject& MessageService() {
    static MessageServiceObject service;
    return service;
}

}  // namespace torvane
