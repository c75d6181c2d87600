// Where forms and messages meet a person: the script backend (actions from a file or a terminal), the Qt
// backend (windows) and the recording backend of the tests. One backend is current for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/com_error.h"

namespace torvane {

class Form;

class UiBackend {
public:
    virtual ~UiBackend() = default;

    // Shows the form modally; returns when the form has been unloaded.
    virtual void RunModal(Form& form) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // Asks a question and answers -1 for yes, 0 for no (or another value of the backend's).
    virtual int16_t AskQuestion(const std::string& text, bool flag) = 0;
    virtual void ReportError(const ComError& error) = 0;
    // The screen-wide mouse pointer: 0 the default, 11 the hourglass.
    virtual void SetScreenPointer(int16_t pointer) = 0;
    virtual void Beep() = 0;
    // The help component asks for its help to be shown.
    virtual void ShowHelp(const std::string& topic) = 0;
};

// The current backend; until one is set, a silent one that closes every form at once and answers no.
UiBackend& CurrentUi();
void SetUiBackend(std::shared_ptr<UiBackend> backend);

}  // namespace torvane
