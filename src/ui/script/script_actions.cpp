#include "ui/script/script_actions.h"

#include <charconv>
#include <map>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "platform/automation/nearest_word.h"
#include "platform/automation/text.h"
#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "platform/controls/zq_grid.h"
#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
#include "ui/script/control_state.h"

namespace torvane::ui {
namespace {

constexpr int16_t kAnswerYes = -1;
constexpr int16_t kAnswerNo = 0;

using Words = std::vector<std::string>;

std::optional<int32_t> ParseWhole(std::string_view word) {
    int32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

int32_t Number(const std::string& word) {
    if (auto value = ParseWhole(word)) return *value;
    throw ActionError(TranslatedText("{0} 不是数字", Quoted(word)));
}

void RequireWords(const Words& words, size_t least, size_t most, const char* usage) {
    if (words.size() < least || words.size() > most) throw ActionError(TranslatedText("用法：{0}", usage));
}

Control& FindNamed(Form& form, const std::string& name) {
    Control* control = form.FindControl(name);
    if (!control) throw ActionError(TranslatedText("没有控件 {0}", Quoted(name)));
    return *control;
}

// A person can only reach a control that is there to use.
Control& Usable(Control& control) {
    if (!control.Visible()) throw ActionError(TranslatedText("{0} 已隐藏", control.Name()));
    if (!control.Enabled()) throw ActionError(TranslatedText("{0} 已禁用", control.Name()));
    return control;
}

template <class Kind>
Kind& Named(Form& form, const std::string& name, const char* kindName) {
    auto* control = AsKind<Kind>(FindNamed(form, name));
    if (!control) throw ActionError(TranslatedText("{0} 不是{1}", name, TranslatedText(kindName)));
    Usable(*control);
    return *control;
}

ZQGrid& TheGrid(Form& form) {
    for (Control* control : form.Controls())
        if (auto* grid = AsKind<ZQGrid>(*control)) return static_cast<ZQGrid&>(Usable(*grid));
    throw ActionError(TranslatedText("窗体没有表格"));
}

int32_t DataRow(const ZQGrid& grid, const std::string& word) {
    const int32_t row = Number(word);
    if (row < 2 || row > grid.Rows()) throw ActionError(TranslatedText("没有数据行 {0}", row));
    return row;
}

// The code as it stands, else in any letter case: a person types m01 for M01. Codes that differ only in case
// are still told apart by typing them as they are.
int32_t RowOfCode(const ZQGrid& grid, const std::string& code) {
    for (int32_t row = 2; row <= grid.Rows(); ++row)
        if (grid.CellText(row, 1) == code) return row;
    for (int32_t row = 2; row <= grid.Rows(); ++row)
        if (EqualsNoCase(grid.CellText(row, 1), code)) return row;
    throw ActionError(TranslatedText("没有代码为 {0} 的行", Quoted(code)));
}

// Replacing a text box's text is a paste: the box takes no more characters than its limit.
std::string WithinLimit(const std::string& text, int32_t maxLength) {
    if (maxLength <= 0) return text;
    return text.substr(0, CharacterOffset(text, static_cast<size_t>(maxLength)));
}

void Set(Form& form, const std::string& name, const std::string& text) {
    VisitControl(Usable(FindNamed(form, name)), Overloaded{
        [&](TextBox& box) { box.SetText(WithinLimit(text, box.MaxLength())); },
        [&](ComboBox& combo) {
            for (int32_t i = 0; i < combo.ListCount(); ++i)
                if (combo.List(i).starts_with(text)) return combo.UserSelect(i);
            throw ActionError(TranslatedText("{0} 中没有以 {1} 开头的项", name, Quoted(text)));
        },
        [&](DatePicker& picker) {
            const auto date = ParseDateText(text);
            if (!date) throw ActionError(TranslatedText("{0} 不是日期（yyyy-mm-dd）", Quoted(text)));
            picker.UserSetValue(*date);
        },
        // Only those three take a text.
        [&](const Control&) { throw ActionError(TranslatedText("{0} 不是文本框、组合框或日期选择器", name)); },
    });
}

int16_t KeyCode(const std::string& word) {
    if (word.size() >= 2 && (word[0] == 'F' || word[0] == 'f')) {
        if (auto n = ParseWhole(std::string_view(word).substr(1)); n && *n >= 1 && *n <= 12)
            return static_cast<int16_t>(kKeyF1 + *n - 1);
    } else if (auto code = ParseWhole(word); code && *code >= 0 && *code <= 255) {
        return static_cast<int16_t>(*code);
    }
    throw ActionError(TranslatedText("{0} 不是按键", Quoted(word)));
}

int16_t Answer(const std::string& word) {
    if (word == "yes") return kAnswerYes;
    if (word == "no") return kAnswerNo;
    const int32_t n = Number(word);
    if (n < INT16_MIN || n > INT16_MAX) throw ActionError(TranslatedText("{0} 不是回答（yes、no 或数字）", Quoted(word)));
    return static_cast<int16_t>(n);
}

void Show(Form& form, const Words& words, const ActionSink& sink) {
    const auto lines = words.size() == 1 ? DescribeForm(form) : DescribeControl(FindNamed(form, words[1]));
    for (const auto& line : lines) sink.writeState(line);
}

// The person moves to a data row and sets or clears its check box; the row is named by its code or its number.
template <bool checked>
void TickCode(Form& form, const Words& words, const ActionSink&) {
    RequireWords(words, 2, 2, checked ? "tick CODE" : "untick CODE");
    ZQGrid& grid = TheGrid(form);
    grid.UserSetCheck(RowOfCode(grid, words[1]), checked);
}

template <bool checked>
void TickRow(Form& form, const Words& words, const ActionSink&) {
    RequireWords(words, 2, 2, checked ? "tick-row N" : "untick-row N");
    ZQGrid& grid = TheGrid(form);
    grid.UserSetCheck(DataRow(grid, words[1]), checked);
}

using Action = void (*)(Form&, const Words&, const ActionSink&);

const std::map<std::string, Action, std::less<>>& Actions() {
    static const std::map<std::string, Action, std::less<>> actions = {
        {"tick", TickCode<true>},
        {"untick", TickCode<false>},
        {"tick-row", TickRow<true>},
        {"untick-row", TickRow<false>},
        {"move-to", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 2, 2, "move-to N");
             ZQGrid& grid = TheGrid(f);
             grid.UserMoveTo(DataRow(grid, w[1]));
         }},
        {"header", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 2, 2, "header N");
             ZQGrid& grid = TheGrid(f);
             const int32_t col = Number(w[1]);
             if (col < 1 || col > grid.Cols()) throw ActionError(TranslatedText("没有第 {0} 列", col));
             grid.UserClickCell(1, col);
         }},
        {"set", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 3, 3, "set CONTROL TEXT");
             Set(f, w[1], w[2]);
         }},
        {"type", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 3, 3, "type CONTROL TEXT");
             Named<TextBox>(f, w[1], "文本框").UserTypeText(w[2]);
         }},
        {"select", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 3, 3, "select CONTROL N");
             auto& combo = Named<ComboBox>(f, w[1], "组合框");
             const int32_t index = Number(w[2]);
             if (index < 0 || index >= combo.ListCount()) throw ActionError(TranslatedText("{0} 没有第 {1} 项", w[1], index));
             combo.UserSelect(index);
         }},
        {"scroll", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 3, 4, "scroll CONTROL up|down [N]");
             auto& bar = Named<VScrollBar>(f, w[1], "滚动条");
             if (w[2] != "up" && w[2] != "down") throw ActionError(TranslatedText("滚动 {0} 只能 up 或 down，不能 {1}", w[1], Quoted(w[2])));
             const int32_t clicks = w.size() == 4 ? Number(w[3]) : 1;
             if (clicks < 1) throw ActionError(TranslatedText("点击次数 {0} 无效", clicks));
             bar.UserScroll(w[2] == "up" ? clicks : -clicks);
         }},
        {"click", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 2, 2, "click CONTROL");
             Named<CommandButton>(f, w[1], "按钮").UserClick();
         }},
        {"key", [](Form& f, const Words& w, const ActionSink&) {
             RequireWords(w, 2, 2, "key F1|N");
             f.UserKeyDown(KeyCode(w[1]));
         }},
        {"answer", [](Form&, const Words& w, const ActionSink& sink) {
             RequireWords(w, 2, 2, "answer yes|no|N");
             sink.queueAnswer(Answer(w[1]));
         }},
        {"show", [](Form& f, const Words& w, const ActionSink& sink) {
             RequireWords(w, 1, 2, "show [CONTROL]");
             Show(f, w, sink);
         }},
    };
    return actions;
}

}  // namespace

void ApplyAction(Form& form, const std::vector<std::string>& words, const ActionSink& sink) {
    const auto& actions = Actions();
    const auto it = actions.find(words.at(0));
    if (it == actions.end()) {
        std::vector<std::string> names{"close", "help"};
        for (const auto& [name, action] : actions) names.push_back(name);
        const std::string nearest = NearestWord(words[0], names);
        throw ActionError(nearest.empty() ? TranslatedText("未知的动作 {0}", Quoted(words[0]))
                                          : TranslatedText("未知的动作 {0}；您是不是要用“{1}”？", Quoted(words[0]), nearest));
    }
    it->second(form, words, sink);
}

}  // namespace torvane::ui
