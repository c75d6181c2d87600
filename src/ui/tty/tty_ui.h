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
#include <memory>
#include <ostream>
#include <string>

#include "platform/forms/ui_backend.h"
#include "ui/tty/line_reader.h"

namespace torvane::ui {

class TtyUi final : public UiBackend {
public:
    // Reads from in and writes to out; both must outlive the backend.
    TtyUi(std::istream& in, std::ostream& out);
    // Reads with reader (libedit at a terminal) and writes to out, which must outlive the backend.
    TtyUi(std::unique_ptr<LineReader> reader, std::ostream& out);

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
    // A text of several lines as lines: the first after head, the others below it, in line with the first.
    void WriteLines(const std::string& head, const std::string& text);

    std::unique_ptr<LineReader> reader_;
    std::ostream& out_;
    std::deque<int16_t> answers_;
};

// What `help` prints: one line for each action.
[[nodiscard]] std::string TtyHelpText();

}  // namespace torvane::ui
