// The terminal UI backend: a person at a terminal. A shown dialog is drawn as text (its caption, the grid as
// a table with its check boxes, the fields that can be seen with their values, the buttons), and the person
// types the actions of the script backend at a prompt; `help` lists them, `close` closes the dialog as its
// close button would. After an action the dialog is drawn again. Messages and errors are printed, and a
// question waits for yes or no at the prompt (an answer queued with `answer` is taken first). The end of
// input closes a dialog that is still shown.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <string>

#include "platform/forms/ui_backend.h"

namespace torvane::ui {

class TtyUi final : public UiBackend {
public:
    // Reads from in and writes to out; both must outlive the backend.
    TtyUi(std::istream& in, std::ostream& out);

    void RunModal(Form& form) override;
    void ShowMessage(const std::string& text) override;
    int16_t AskQuestion(const std::string& text, bool flag) override;
    void ReportError(const ComError& error) override;
    void SetScreenPointer(int16_t pointer) override;
    void Beep() override;
    void ShowHelp(const std::string& topic) override;

private:
    void Draw(const Form& form);
    // Applies one line typed at the prompt; true when the dialog should be drawn again.
    bool RunLine(Form& form, const std::string& line);
    void Write(const std::string& line);

    std::istream& in_;
    std::ostream& out_;
    std::deque<int16_t> answers_;
};

// What `help` prints: one line for each action.
[[nodiscard]] const char* TtyHelpText();

}  // namespace torvane::ui
