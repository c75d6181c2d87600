#include "host/method_outcome.h"

#include "localisation/resource_strings.h"

namespace torvane::host {
namespace {

// The deletion dialog answers True whatever it deleted; a report that it skips because it is open, or whose
// deletion fails, is told by a message of its own: "NAME已打开，不得删除！", "删除 NAME 失败!".
bool TellsRefusal(const std::string& text) {
    const std::string open = LoadResString("已打开，不得删除！");
    const std::string failedHead = LoadResString("删除 ");
    const std::string failedTail = LoadResString(" 失败!");
    return text.ends_with(open) || (text.starts_with(failedHead) && text.ends_with(failedTail));
}

bool IsOpening(const std::string& command) {
    return command == "fill" || command == "view" || command == "modify-template";
}

}  // namespace

ListeningUi::ListeningUi(std::shared_ptr<UiBackend> backend) : backend_(std::move(backend)) {}

void ListeningUi::RunModal(Form& form) { backend_->RunModal(form); }

void ListeningUi::ShowMessage(const std::string& text) {
    if (TellsRefusal(text)) ++heard_.refusals;
    if (text == LoadResString("您指定的报表已经打开！")) ++heard_.alreadyOpen;
    backend_->ShowMessage(text);
}

int16_t ListeningUi::AskQuestion(const std::string& text, bool flag) { return backend_->AskQuestion(text, flag); }

void ListeningUi::ReportError(const ComError& error) {
    ++heard_.errors;
    backend_->ReportError(error);
}

void ListeningUi::SetScreenPointer(int16_t pointer) { backend_->SetScreenPointer(pointer); }

void ListeningUi::Beep() { backend_->Beep(); }

void ListeningUi::ShowHelp(const std::string& topic) { backend_->ShowHelp(topic); }

bool AnsweredFailure(const std::string& command, const Variant& result, const Heard& heard,
                     const suite::SuiteOutcome& found) {
    if (heard.errors > 0 || heard.refusals > 0) return true;
    if (found.failedAudits > 0 || found.failedRelationChecks > 0 || found.failedExchanges > 0) return true;
    if (result.IsNull()) return IsOpening(command);
    if (result.Type() == VarType::Boolean) return !result.BoolValue();
    // A refused opening is the 16-bit 0; a spreadsheet function's batch answers 0 when it failed.
    if (result.Type() == VarType::Integer) return result.IntegerValue() == 0;
    if (result.Type() == VarType::Long) return result.LongValue() == 0;
    return false;
}

}  // namespace torvane::host
