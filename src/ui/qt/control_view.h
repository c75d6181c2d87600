// One control of a form as a Qt widget on the form's window. Refresh shows the control's state (place,
// visibility, font, and what it holds); what the person does with the widget reaches the control only through
// its user-input face, run by the window's Deliver, so that a dialog behaves as it does under any backend.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QRect>
#include <QWidget>

#include "platform/controls/zq_grid.h"
#include "platform/forms/control.h"

namespace torvane::ui {

// Runs something the person did against the form: the window reports what escapes the form's own handlers
// and then shows every change.
using Deliver = std::function<void(const std::function<void()>& action)>;

class ControlView {
public:
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    // Shows the control's current state; the widget raises no signals meanwhile.
    void Refresh();
    [[nodiscard]] virtual QWidget& Widget() = 0;
    [[nodiscard]] const Control& Shown() const { return control_; }
    // Where the view puts the widget, before the window arranges the labels that their texts outgrow.
    [[nodiscard]] QRect Placed() const { return Place(); }
    // The width that the caption needs, for a label; 0 for every other control.
    [[nodiscard]] virtual int CaptionWidth() const { return 0; }

protected:
    ControlView(Control& control, Deliver deliver);

    // What the control holds: its caption, text, entries, value or rows.
    virtual void ShowContent() = 0;
    // Where the widget goes; a label that sizes to its text differs from its place.
    [[nodiscard]] virtual QRect Place() const;
    void Run(const std::function<void()>& action) const { deliver_(action); }

private:
    Control& control_;
    Deliver deliver_;
    std::optional<Font> shownFont_;
};

// The view of a control on a window, made as a child of parent; nothing for a control that is never shown
// (the hidden workbook and spreadsheet controls) or that has no face.
[[nodiscard]] std::unique_ptr<ControlView> MakeControlView(Control& control, QWidget& parent, const Deliver& deliver);

[[nodiscard]] std::unique_ptr<ControlView> MakeLabelView(Label& label, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeButtonView(CommandButton& button, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeTextBoxView(TextBox& box, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeComboBoxView(ComboBox& combo, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeScrollBarView(VScrollBar& bar, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeDatePickerView(DatePicker& picker, QWidget& parent, const Deliver& deliver);
[[nodiscard]] std::unique_ptr<ControlView> MakeGridView(ZQGrid& grid, QWidget& parent, const Deliver& deliver);

}  // namespace torvane::ui
