#include "ui/tty/tty_ui.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "platform/automation/terminal_text.h"
#include "platform/forms/form.h"
#include "ui/script/action_line.h"
#include "ui/script/control_state.h"
#include "ui/script/script_actions.h"
#include "ui/tty/form_drawing.h"
#include "ui/tty/text_width.h"

namespace torvane::ui {
namespace {

constexpr int16_t kYes = -1;
constexpr int16_t kNo = 0;

}  // namespace

const char* TtyHelpText() {
    return "actions (a word with blanks goes in double quotes):\n"
           "  tick CODE | untick CODE     tick or clear the row whose code is CODE\n"
           "  tick-row N | untick-row N   the same by row number\n"
           "  move-to N                   move to grid row N\n"
           "  header N                    click the header of grid column N (sorts columns 1 to 3)\n"
           "  set CONTROL TEXT            fill a text box, pick the combo entry starting with TEXT, set a date yyyy-mm-dd\n"
           "  type CONTROL TEXT           type into a text box, key by key\n"
           "  select CONTROL N            pick combo box entry N\n"
           "  scroll CONTROL up|down [N]  click a scroll bar's arrow N times\n"
           "  click CONTROL               press a button\n"
           "  key F1 | key N              press a key\n"
           "  answer yes|no|N             answer the next question in advance\n"
           "  show [CONTROL]              the state of a control, or of the dialog\n"
           "  close                       close the dialog as its close button would\n"
           "  help                        this list";
}

TtyUi::TtyUi(std::istream& in, std::ostream& out) : TtyUi(StreamLineReader(in, out), out) {}

TtyUi::TtyUi(std::unique_ptr<LineReader> reader, std::ostream& out) : reader_(std::move(reader)), out_(out) {}

void TtyUi::Write(const std::string& line) { out_ << TerminalText(line, LineBreaks::Keep) << '\n' << std::flush; }

void TtyUi::WriteLines(const std::string& head, const std::string& text) {
    const std::string indent(DisplayWidth(head), ' ');
    size_t start = 0;
    for (bool first = true;; first = false) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Write((first ? head : indent) + line);
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

void TtyUi::Draw(const Form& form) {
    for (const auto& line : DrawForm(form)) Write(line);
}

void TtyUi::RunModal(Form& form) {
    Draw(form);
    while (form.IsShown()) {
        const std::optional<std::string> line = reader_->Read("> ", true);
        if (!line) {
            Write("");
            Write("closed: end of input");
            try {
                form.UserClose();
            } catch (const std::exception&) {
                // With no input left the dialog goes whatever its close button does: it is unloaded below.
            }
            if (form.IsShown()) form.Unload();
            return;
        }
        if (RunLine(form, *line) && form.IsShown()) Draw(form);
    }
    Write("closed: " + OneLine(form.Caption()));
}

bool TtyUi::RunLine(Form& form, const std::string& line) {
    const ActionSink sink{
        [this](int16_t answer) { answers_.push_back(answer); },
        [this](const std::string& state) { Write("  " + state); },
    };
    try {
        const auto words = SplitActionLine(line);
        if (words.empty()) return false;
        if (words[0] == "help") {
            Write(TtyHelpText());
            return false;
        }
        if (words[0] == "close" && words.size() == 1) {
            form.UserClose();
            return false;
        }
        ApplyAction(form, words, sink);
        return words[0] != "show" && words[0] != "answer";
    } catch (const ActionError& error) {
        Write(fmt::format("error: {} (help lists the actions)", error.what()));
    } catch (const ComError& error) {
        Write(fmt::format("error: the action raised error {}: {}", error.Number(), OneLine(error.Description())));
    } catch (const std::exception& error) {
        Write(fmt::format("error: the action failed: {}", OneLine(error.what())));
    }
    return false;
}

void TtyUi::ShowMessage(const std::string& text) { WriteLines("message: ", text); }

int16_t TtyUi::AskQuestion(const std::string& text, bool) {
    std::string shown = text;
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n')) shown.pop_back();
    if (!answers_.empty()) {
        const int16_t answer = answers_.front();
        answers_.pop_front();
        Write(fmt::format("question: {} -> {}", OneLine(shown), answer == kYes ? "yes" : answer == kNo ? "no" : std::to_string(answer)));
        return answer;
    }
    for (;;) {
        const std::optional<std::string> line = reader_->Read("question: " + TerminalText(OneLine(shown), LineBreaks::Keep) + " [yes/no] ", false);
        if (!line) {
            Write("");
            return kNo;
        }
        if (*line == "y" || *line == "yes") return kYes;
        if (*line == "n" || *line == "no") return kNo;
        Write("please answer yes or no");
    }
}

void TtyUi::ReportError(const ComError& error) {
    WriteLines(fmt::format("error: {}: ", error.Number()), error.Description());
}

void TtyUi::SetScreenPointer(int16_t) {}

void TtyUi::Beep() {
    out_ << '\a';
    Write("beep");
}

void TtyUi::ShowHelp(const std::string&) { Write("help: no help is shown in the terminal; type help for the actions"); }

}  // namespace torvane::ui
