#include "ui/tty/form_drawing.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/automation/utf8.h"
#include "platform/controls/zq_grid.h"
#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
#include "ui/script/control_state.h"
#include "ui/tty/text_width.h"

namespace torvane::ui {
namespace {

// The title bar and borders of a fixed single dialog take this much of its outer height (23 pixels at 15
// twips a pixel): the report list's labels at 4635 stay in view, its fields at 4530 drop below a dialog
// shortened to 4830.
constexpr int32_t kFrameTwips = 345;
// A long template name is cut so that the table stays readable on an 80-column terminal.
constexpr size_t kMostColumnWidth = 40;

std::string IsoDate(Date date) {
    const CivilDate c = date.Civil();
    return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

std::string Cut(const std::string& text, size_t width) {
    if (DisplayWidth(text) <= width) return text;
    std::string cut;
    for (size_t at = 0; at < text.size();) {
        const size_t next = NextCharacter(text, at);
        if (DisplayWidth(cut) + DisplayWidth(text.substr(at, next - at)) + 1 > width) break;
        cut += text.substr(at, next - at);
        at = next;
    }
    return cut + "…";
}

void DrawGrid(const ZQGrid& grid, std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> cells;
    for (int32_t row = 1; row <= grid.Rows(); ++row) {
        std::vector<std::string> line{row == 1 ? std::string("row") : std::to_string(row)};
        for (int32_t col = 1; col <= grid.Cols(); ++col) {
            std::string text = OneLine(grid.CellText(row, col));
            if (grid.CellKind(row, col) == ZQGrid::kCellCheckBox) text = (grid.ShownCheck(row) ? "[x] " : "[ ] ") + text;
            line.push_back(Cut(text, kMostColumnWidth));
        }
        cells.push_back(std::move(line));
    }
    std::vector<size_t> widths;
    for (const auto& line : cells)
        for (size_t col = 0; col < line.size(); ++col) {
            if (widths.size() <= col) widths.push_back(0);
            widths[col] = std::max(widths[col], DisplayWidth(line[col]));
        }
    for (size_t r = 0; r < cells.size(); ++r) {
        const bool current = static_cast<int32_t>(r) + 1 == grid.CurrentRow() && r > 0;
        std::string line = current ? "  > " : "    ";
        for (size_t col = 0; col < cells[r].size(); ++col)
            line += (col == 0 ? "" : " | ") + PadToWidth(cells[r][col], widths[col]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    if (grid.Rows() <= 1) lines.push_back("    (no rows)");
}

}  // namespace

bool SeenOnForm(const Form& form, const Control& control) {
    return control.Visible() && control.Top() < form.Height() - kFrameTwips;
}

std::string WithoutAccessKey(const std::string& caption) {
    std::string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

std::vector<std::string> DrawForm(const Form& form) {
    std::vector<std::string> lines{"== " + OneLine(form.Caption()) + " =="};
    const ZQGrid* grid = nullptr;
    for (const Control* control : form.Controls())
        if (const auto* found = AsKind<ZQGrid>(*control); found && SeenOnForm(form, *found)) grid = found;
    // Labels above the grid are its title; the grid comes before the fields below it.
    auto aboveGrid = [&](const Control& control) { return grid && control.Top() + control.Height() <= grid->Top(); };
    if (grid) {
        for (const Control* control : form.Controls())
            if (const auto* caption = AsKind<Label>(*control);
                caption && SeenOnForm(form, *caption) && aboveGrid(*caption))
                lines.push_back("  " + OneLine(caption->Caption()));
        DrawGrid(*grid, lines);
    }

    std::vector<std::string> buttons;
    std::string label;  // the caption of a label that waits for the field after it
    auto flushLabel = [&] {
        if (!label.empty()) lines.push_back("  " + label);
        label.clear();
    };
    // A field's line: the label before it, its name and the value it shows.
    auto field = [&](const Control& control, const std::string& value) {
        lines.push_back(fmt::format("  {} {} = {}", PadToWidth(label, 10), control.Name(), value));
        label.clear();
    };
    for (const Control* control : form.Controls()) {
        if (!SeenOnForm(form, *control) || control == grid) continue;
        VisitControl(*control, Overloaded{
            [&](const Label& caption) {
                if (aboveGrid(caption)) return;
                flushLabel();
                label = OneLine(caption.Caption());
            },
            [&](const CommandButton& button) {
                if (button.Enabled())
                    buttons.push_back(fmt::format("[{} {}]", button.Name(), WithoutAccessKey(button.Caption())));
            },
            [&](const TextBox& box) { field(box, Quoted(box.Text())); },
            [&](const VScrollBar& bar) {
                field(bar, fmt::format("{} (up/down, {}..{})", bar.Value(), bar.Min(), bar.Max()));
            },
            [&](const DatePicker& picker) {
                field(picker, fmt::format("{} ({}..{})", IsoDate(picker.Value()), IsoDate(picker.MinDate()),
                                          IsoDate(picker.MaxDate())));
            },
            [&](const ComboBox& combo) {
                std::string entries;
                for (int32_t i = 0; i < combo.ListCount(); ++i)
                    entries += fmt::format("{}{}: {}", i == 0 ? "" : ", ", i, OneLine(combo.List(i)));
                field(combo, fmt::format("{} [{}]", Quoted(combo.Text()), entries.empty() ? "no entries" : entries));
            },
            // One grid is drawn above, as the table of the dialog; the workbooks are never seen.
            [](const ZQGrid&) {},
            [](const ZQS20&) {},
            [](const ZQSpread120&) {},
        });
    }
    flushLabel();
    std::string buttonLine = "  buttons:";
    for (const auto& button : buttons) buttonLine += " " + button;
    lines.push_back(buttonLine);
    return lines;
}

}  // namespace torvane::ui
