#include "ui/script/control_state.h"

#include <fmt/format.h>

#include "platform/controls/zq_grid.h"
#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"

namespace torvane::ui {
namespace {

// Dates in the transcript do not follow the locale, so that a scenario reads the same everywhere.
std::string IsoDate(Date date) {
    const CivilDate c = date.Civil();
    return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

std::string Head(const Control& control) {
    std::string head = control.Name() + (control.Visible() ? " visible" : " hidden");
    if (!control.Enabled()) head += " disabled";
    return head;
}

std::string GridRow(const ZQGrid& grid, int32_t row) {
    std::string line = fmt::format("{} {}:", grid.Name(), row);
    for (int32_t col = 1; col <= grid.Cols(); ++col) {
        line += col == 1 ? " " : " | ";
        if (grid.CellKind(row, col) == ZQGrid::kCellCheckBox) line += grid.ShownCheck(row) ? "[x] " : "[ ] ";
        line += OneLine(grid.CellText(row, col));
    }
    return line;
}

}  // namespace

std::string OneLine(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\r' || text[i] == '\n') line += "\\n";
        else line += text[i];
    }
    return line;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : OneLine(text)) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> DescribeControl(const Control& control) {
    using Lines = std::vector<std::string>;
    const std::string head = Head(control);
    return VisitControl(control, Overloaded{
        [&](const Label& label) -> Lines { return {head + " " + Quoted(label.Caption())}; },
        [&](const CommandButton& button) -> Lines { return {head + " " + Quoted(button.Caption())}; },
        [&](const TextBox& box) -> Lines { return {head + " " + Quoted(box.Text())}; },
        [&](const ComboBox& combo) {
            Lines lines{fmt::format("{} selected {} {}", head, combo.ListIndex(), Quoted(combo.Text()))};
            for (int32_t i = 0; i < combo.ListCount(); ++i)
                lines.push_back(
                    fmt::format("{} entry {} {} = {}", combo.Name(), i, Quoted(combo.List(i)), combo.ItemData(i)));
            return lines;
        },
        [&](const VScrollBar& bar) -> Lines {
            return {fmt::format("{} {} in {}..{}", head, bar.Value(), bar.Min(), bar.Max())};
        },
        [&](const DatePicker& picker) -> Lines {
            return {fmt::format("{} {} in {}..{}", head, IsoDate(picker.Value()), IsoDate(picker.MinDate()),
                                IsoDate(picker.MaxDate()))};
        },
        [&](const ZQGrid& grid) {
            Lines lines{fmt::format("{} {} rows, current row {}", head, grid.Rows(), grid.CurrentRow())};
            for (int32_t row = 1; row <= grid.Rows(); ++row) lines.push_back(GridRow(grid, row));
            return lines;
        },
        // The hidden workbooks show only whether they are there to see.
        [&](const ZQS20&) -> Lines { return {head}; },
        [&](const ZQSpread120&) -> Lines { return {head}; },
    });
}

std::vector<std::string> DescribeForm(const Form& form) {
    std::string shown = "form shows";
    for (const Control* control : form.Controls())
        if (control->Visible()) shown += " " + control->Name();
    return {fmt::format("form {} {}x{}", Quoted(form.Caption()), form.Width(), form.Height()), shown};
}

}  // namespace torvane::ui
