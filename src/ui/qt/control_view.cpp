/*
 * Brings a widget in line with its control and picks the view that suits each kind of control.
 * Refresh fixes the sequence, while the concrete views supply the widget, its content and, where
 * needed, its place. FormWindow makes the views once, then calls Refresh on those whose controls
 * have changed.
 */
#include "ui/qt/control_view.h"

#include <QSignalBlocker>

#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"
#include "platform/forms/control_visitor.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {

ControlView::ControlView(Control& control, Deliver deliver) : control_(control), deliver_(std::move(deliver)) {}

void ControlView::Refresh() {
    QWidget& widget = Widget();
    // Without this, setting a text or date here would come back through the widget's signals as if
    // the person had entered it.
    const QSignalBlocker quiet(&widget);
    // Fonts are set only when they change: each setting lays the widget out anew.
    if (shownFont_ != control_.GetFont()) {
        widget.setFont(ToQFont(control_.GetFont()));
        shownFont_ = control_.GetFont();
    }
    ShowContent();
    widget.setGeometry(Place());
    widget.setEnabled(control_.Enabled());
    widget.setToolTip(ToQString(control_.ToolTipText()));
    // Comes last, so that a widget being shown already has its content and place.
    widget.setVisible(control_.Visible());
}

QRect ControlView::Place() const { return PlaceOf(control_); }

std::unique_ptr<ControlView> MakeControlView(Control& control, QWidget& parent, const Deliver& deliver) {
    // The result may be null, so the caller has to test it before use, as FormWindow does.
    return VisitControl(control, Overloaded{
        [&](Label& label) { return MakeLabelView(label, parent, deliver); },
        [&](CommandButton& button) { return MakeButtonView(button, parent, deliver); },
        [&](TextBox& box) { return MakeTextBoxView(box, parent, deliver); },
        [&](ComboBox& combo) { return MakeComboBoxView(combo, parent, deliver); },
        [&](VScrollBar& bar) { return MakeScrollBarView(bar, parent, deliver); },
        [&](DatePicker& picker) { return MakeDatePickerView(picker, parent, deliver); },
        [&](ZQGrid& grid) { return MakeGridView(grid, parent, deliver); },
        // The dialogs hold their workbooks in hidden controls, which no window shows.
        [](ZQS20&) { return std::unique_ptr<ControlView>(); },
        [](ZQSpread120&) { return std::unique_ptr<ControlView>(); },
    });
}

}  // namespace torvane::ui
