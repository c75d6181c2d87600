// A combo box as a QComboBox that lists its entries with their item data; the person's choice reaches the
// box through UserSelect, which raises Click even for the entry already chosen.
#include <QComboBox>

#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

class ComboBoxView final : public ControlView {
public:
    ComboBoxView(ComboBox& combo, QWidget& parent, const Deliver& deliver)
        : ControlView(combo, deliver), combo_(combo), widget_(&parent) {
        QObject::connect(&widget_, &QComboBox::activated, &widget_,
                         [this](int index) { Run([this, index] { combo_.UserSelect(index); }); });
    }

    QWidget& Widget() override { return widget_; }

private:
    void ShowContent() override {
        const int count = combo_.ListCount();
        bool same = widget_.count() == count;
        for (int i = 0; same && i < count; ++i) same = widget_.itemText(i) == ToQString(combo_.List(i));
        if (!same) {
            widget_.clear();
            for (int i = 0; i < count; ++i) widget_.addItem(ToQString(combo_.List(i)));
        }
        for (int i = 0; i < count; ++i) widget_.setItemData(i, combo_.ItemData(i));
        widget_.setCurrentIndex(combo_.ListIndex());
    }

    ComboBox& combo_;
    QComboBox widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeComboBoxView(ComboBox& combo, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<ComboBoxView>(combo, parent, deliver);
}

}  // namespace torvane::ui
