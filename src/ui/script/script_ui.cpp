#include "ui/script/script_ui.h"

#include <exception>

#include <fmt/format.h>

#include "platform/automation/translated_text.h"
#include "platform/forms/form.h"
#include "ui/script/action_line.h"
#include "ui/script/control_state.h"
#include "ui/script/script_actions.h"

namespace torvane::ui {

ScriptUi::ScriptUi(std::istream& actions, std::ostream& transcript)
    : ScriptUi(
          actions,
          // Flushed at once: on a terminal the person reads each event before typing the next action.
          [&transcript](const std::string& line) { transcript << line << '\n' << std::flush; }, LineBreaks::Escaped) {}

ScriptUi::ScriptUi(std::istream& actions, TranscriptSink transcript, LineBreaks lineBreaks, ErrorNumbers errorNumbers)
    : actions_(actions), transcript_(std::move(transcript)), lineBreaks_(lineBreaks), errorNumbers_(errorNumbers) {}

void ScriptUi::Write(const std::string& line) { transcript_(line); }

std::string ScriptUi::Shown(const std::string& text) const {
    return lineBreaks_ == LineBreaks::Kept ? text : OneLine(text);
}

void ScriptUi::RunModal(Form& form) {
    Write("dialog: " + Shown(form.Caption()));
    std::string line;
    while (form.IsShown() && std::getline(actions_, line)) {
        ++lineNumber_;
        RunLine(form, line);
        if (!form.IsShown()) Write("closed: " + Shown(form.Caption()));
    }
    if (!form.IsShown()) return;
    Write("closed: end of script");
    try {
        form.UserClose();
    } catch (const std::exception& error) {
        Write(fmt::format("error: {}: {}", lineNumber_, Shown(TranslatedText("关闭窗体失败：{0}", error.what()))));
        form.Unload();
    }
}

// A line that cannot be applied is reported and skipped; an error that escapes the dialog's own handlers is
// reported the same way, so that no script can bring the backend down.
void ScriptUi::RunLine(Form& form, const std::string& line) {
    const ActionSink sink{
        [this](int16_t answer) { answers_.push_back(answer); },
        [this](const std::string& state) { Write("state: " + state); },
    };
    try {
        const auto words = SplitActionLine(line);
        if (!words.empty()) ApplyAction(form, words, sink);
    } catch (const ActionError& error) {
        Write(fmt::format("error: {}: {}", lineNumber_, error.what()));
    } catch (const ComError& error) {
        Write(fmt::format("error: {}: {}", lineNumber_, Shown(TranslatedText("动作出错：{0}", Numbered(error)))));
    } catch (const std::exception& error) {
        Write(fmt::format("error: {}: {}", lineNumber_, Shown(TranslatedText("动作出错：{0}", error.what()))));
    }
}

void ScriptUi::ShowMessage(const std::string& text) { Write("message: " + Shown(text)); }

int16_t ScriptUi::AskQuestion(const std::string& text, bool) {
    int16_t answer = 0;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    std::string shown = text;
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    const std::string said = answer == -1 ? "yes" : answer == 0 ? "no" : std::to_string(answer);
    Write(fmt::format("question: {} -> {}", Shown(shown), said));
    return answer;
}

void ScriptUi::ReportError(const ComError& error) { Write("error: " + Shown(Numbered(error))); }

// The error's number is for programs: it goes with the description where the transcript is read by one.
std::string ScriptUi::Numbered(const ComError& error) const {
    if (errorNumbers_ == ErrorNumbers::Hidden) return ShownDescription(error);
    return fmt::format("{}: {}", error.Number(), ShownDescription(error));
}

void ScriptUi::SetScreenPointer(int16_t) {}

void ScriptUi::Beep() { Write("beep"); }

void ScriptUi::ShowHelp(const std::string&) { Write("help"); }

}  // namespace torvane::ui
