// A UI backend for tests: writes every event as a transcript line (dialog:, message:, question:, error:,
// beep, help, pointer changes) and answers questions from a queue; a form shown modally is handed to a
// callback that plays the person, or is closed at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/ui_backend.h"

namespace torvane::testing {

class RecordingUi : public UiBackend {
public:
    void RunModal(Form& form) override;
    void ShowMessage(const std::string& text) override;
    int16_t AskQuestion(const std::string& text, bool flag) override;
    void ReportError(const ComError& error) override;
    void SetScreenPointer(int16_t pointer) override;
    void Beep() override;
    void ShowHelp(const std::string& topic) override;

    // What the person does while a form is shown; without one the form is closed as its cancel button would.
    std::function<void(Form&)> person;
    std::deque<int16_t> answers;  // taken in order; a question with none left is answered 0

    std::vector<std::string> lines;
    std::vector<std::string> messages;
    std::vector<ComError> errors;
    std::vector<int16_t> pointers;
    int beeps = 0;
    int helps = 0;

    std::string Transcript() const;
};

// Installs a fresh RecordingUi as the current backend for the life of the guard.
class RecordingUiGuard {
public:
    RecordingUiGuard();
    ~RecordingUiGuard();
    RecordingUi& operator*() { return *ui_; }
    RecordingUi* operator->() { return ui_.get(); }

private:
    std::shared_ptr<RecordingUi> ui_;
};

}  // namespace torvane::testing
