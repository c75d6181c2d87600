#include "ui/tty/tty_ui.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "platform/automation/terminal_text.h"
#include "platform/automation/translated_text.h"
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

std::string TtyHelpText() {
    return TranslatedText(
        "动作（含空格的词放在双引号里）：\n"
        "  tick CODE | untick CODE     勾选或取消代码为 CODE 的行\n"
        "  tick-row N | untick-row N   按行号勾选或取消\n"
        "  move-to N                   移到表格第 N 行\n"
        "  header N                    点击表格第 N 列的列头（第 1 至 3 列可排序）\n"
        "  set CONTROL TEXT            填写文本框，选择以 TEXT 开头的组合框项，或设置日期 yyyy-mm-dd\n"
        "  type CONTROL TEXT           在文本框中逐键输入\n"
        "  select CONTROL N            选择组合框的第 N 项\n"
        "  scroll CONTROL up|down [N]  点击滚动条的箭头 N 次\n"
        "  click CONTROL               按下按钮\n"
        "  key F1 | key N              按下一个键\n"
        "  answer yes|no|N             预先回答下一个问题\n"
        "  show [CONTROL]              显示一个控件或整个对话框的状态\n"
        "  close                       像关闭按钮一样关闭对话框\n"
        "  help                        这个列表");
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
        Write("error: " + TranslatedText("{0}（help 列出所有动作）", error.what()));
    } catch (const ComError& error) {
        Write("error: " + TranslatedText("动作出错：{0}", OneLine(ShownDescription(error))));
    } catch (const std::exception& error) {
        Write("error: " + TranslatedText("动作出错：{0}", OneLine(error.what())));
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
        Write(TranslatedText("请回答 yes 或 no"));
    }
}

void TtyUi::ReportError(const ComError& error) {
    WriteLines("error: ", ShownDescription(error));
}

void TtyUi::SetScreenPointer(int16_t) {}

void TtyUi::Beep() {
    out_ << '\a';
    Write("beep");
}

void TtyUi::ShowHelp(const std::string&) { Write("help: " + TranslatedText("终端里不显示帮助；输入 help 查看所有动作")); }

}  // namespace torvane::ui
