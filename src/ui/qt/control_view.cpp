#include "ui/qt/control_view.h"

#include <QSignalBlocker>

#include "ui/qt/qt_conversions.h"

namespace torvane::ui {

ControlView::ControlView(Control& control, Deliver deliver) : control_(control), deliver_(std::move(deliver)) {}

void ControlView::Refresh() {
    QWidget& widget = Widget();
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
    widget.setVisible(control_.Visible());
}

QRect ControlView::Place() const { return PlaceOf(control_); }

std::unique_ptr<ControlView> MakeControlView(Control& control, QWidget& parent, const Deliver& deliver) {
    if (auto* grid = dynamic_cast<ZQGrid*>(&control)) return MakeGridView(*grid, parent, deliver);
    if (auto* label = dynamic_cast<Label*>(&control)) return MakeLabelView(*label, parent, deliver);
    if (auto* button = dynamic_cast<CommandButton*>(&control)) return MakeButtonView(*button, parent, deliver);
    if (auto* box = dynamic_cast<TextBox*>(&control)) return MakeTextBoxView(*box, parent, deliver);
    if (auto* combo = dynamic_cast<ComboBox*>(&control)) return MakeComboBoxView(*combo, parent, deliver);
    if (auto* bar = dynamic_cast<VScrollBar*>(&control)) return MakeScrollBarView(*bar, parent, deliver);
    if (auto* picker = dynamic_cast<DatePicker*>(&control)) return MakeDatePickerView(*picker, parent, deliver);
    return nullptr;
}

}  // namespace torvane::ui
