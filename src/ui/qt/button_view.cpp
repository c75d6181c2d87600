// A command button as a QPushButton: its caption with its mnemonic (&O underlines O and answers Alt+O); a
// click reaches the button's Click through UserClick.
#include <QPushButton>

#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

class ButtonView final : public ControlView {
public:
    ButtonView(CommandButton& button, QWidget& parent, const Deliver& deliver)
        : ControlView(button, deliver), button_(button), widget_(&parent) {
        // Enter belongs to the form, which gives it to its default button; a focused button does not take it.
        widget_.setAutoDefault(false);
        QObject::connect(&widget_, &QPushButton::clicked, &widget_, [this] { Run([this] { button_.UserClick(); }); });
    }

    QWidget& Widget() override { return widget_; }

private:
    void ShowContent() override {
        widget_.setText(ToQString(button_.Caption()));
        widget_.setDefault(button_.Default());
    }

    CommandButton& button_;
    QPushButton widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeButtonView(CommandButton& button, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<ButtonView>(button, parent, deliver);
}

}  // namespace torvane::ui
