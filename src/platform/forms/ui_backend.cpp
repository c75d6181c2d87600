#include "platform/forms/ui_backend.h"

#include "platform/forms/form.h"

namespace torvane {
namespace {

// Until a host picks a backend: no one is there, so forms close at once and questions are answered no.
class AbsentUi final : public UiBackend {
public:
    void RunModal(Form& form) override { form.Unload(); }
    void ShowMessage(const std::string&) override {}
    int16_t AskQuestion(const std::string&, bool) override { return 0; }
    void ReportError(const ComError&) override {}
    void SetScreenPointer(int16_t) override {}
    void Beep() override {}
    void ShowHelp(const std::string&) override {}
};

std::shared_ptr<UiBackend>& Current() {
    static std::shared_ptr<UiBackend> backend = std::make_shared<AbsentUi>();
    return backend;
}

}  // namespace

UiBackend& CurrentUi() { return *Current(); }

void SetUiBackend(std::shared_ptr<UiBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_shared<AbsentUi>();
}

}  // namespace torvane
