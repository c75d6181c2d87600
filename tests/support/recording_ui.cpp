/*
 * Records what the forms ask of the UI in public lists that a test reads afterwards, mostly as
 * transcript lines too, and plays the person's part from a callback and a queue of answers.
 */
#include "support/recording_ui.h"

#include <fmt/format.h>

namespace torvane::testing {

void RecordingUi::RunModal(Form& form) {
    lines.push_back("dialog: " + form.Caption());
    if (person) person(form);
    // The callback may have closed the form already; only one still shown is closed here, with a
    // line that tells the difference.
    if (form.IsShown()) {
        lines.push_back("closed: end of script");
        form.UserClose();
    }
}

void RecordingUi::ShowMessage(const std::string& text) {
    messages.push_back(text);
    lines.push_back("message: " + text);
}

int16_t RecordingUi::AskQuestion(const std::string& text, bool) {
    int16_t answer = 0;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Only the transcript loses a trailing carriage return. With answers {-1}, the first question
    // logs yes and the next, on the empty queue, no.
    std::string shown = text;
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    lines.push_back(fmt::format("question: {} -> {}", shown, answer == -1 ? "yes" : answer == 0 ? "no" : std::to_string(answer)));
    return answer;
}

void RecordingUi::ReportError(const ComError& error) {
    errors.push_back(error);
    lines.push_back(fmt::format("error: {}: {}", error.Number(), error.Description()));
}

// Kept in pointers alone; Transcript has no line for it.
void RecordingUi::SetScreenPointer(int16_t pointer) { pointers.push_back(pointer); }

void RecordingUi::Beep() {
    ++beeps;
    lines.push_back("beep");
}

void RecordingUi::ShowHelp(const std::string&) {
    ++helps;
    lines.push_back("help");
}

std::string RecordingUi::Transcript() const {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

RecordingUiGuard::RecordingUiGuard() : ui_(std::make_shared<RecordingUi>()) { SetUiBackend(ui_); }
RecordingUiGuard::~RecordingUiGuard() { SetUiBackend(nullptr); }

}  // namespace torvane::testing
