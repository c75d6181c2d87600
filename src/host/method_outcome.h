// Whether a method of CsRpt answered a failure or a refusal, for torvane --exit-code. The method's result
// tells a refused right (False, or 0 for an opening) and an opening that opened nothing (Null). The rest the
// host hears while the method runs: an error that the component reported, a message by which a dialog
// skips or fails a report, and what the suite's checks and exchanges found.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/variant.h"
#include "platform/forms/ui_backend.h"
#include "suite/objects/host_link.h"

namespace torvane::host {

// What the person was told while a method ran.
struct Heard {
    int errors = 0;    // errors that the component reported
    int refusals = 0;  // messages that tell a report skipped or failed
    int alreadyOpen = 0;  // messages that tell a report open in the host already
};

// A UI backend that passes everything on to another and listens to what it is told.
class ListeningUi final : public UiBackend {
public:
    explicit ListeningUi(std::shared_ptr<UiBackend> backend);

    [[nodiscard]] const Heard& Told() const { return heard_; }

    void RunModal(Form& form) override;
    void ShowMessage(const std::string& text) override;
    int16_t AskQuestion(const std::string& text, bool flag) override;
    void ReportError(const ComError& error) override;
    void SetScreenPointer(int16_t pointer) override;
    void Beep() override;
    void ShowHelp(const std::string& topic) override;

private:
    std::shared_ptr<UiBackend> backend_;
    Heard heard_;
};

[[nodiscard]] bool AnsweredFailure(const std::string& command, const Variant& result, const Heard& heard,
                                   const suite::SuiteOutcome& found);

}  // namespace torvane::host
