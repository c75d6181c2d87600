// A vertical scroll bar as a QScrollBar. The bar counts upwards from its lower end (the upper arrow raises
// the value), while Qt's counts downwards from the top, so Qt holds the distance from the upper end. Whatever
// the person does (an arrow, the track, a drag, the wheel, a key) becomes clicks on the bar's arrows.
#include <algorithm>
#include <climits>
#include <cstdint>

#include <QScrollBar>

#include "ui/qt/control_view.h"

namespace torvane::ui {
namespace {

class ScrollBarView final : public ControlView {
public:
    ScrollBarView(VScrollBar& bar, QWidget& parent, const Deliver& deliver)
        : ControlView(bar, deliver), bar_(bar), widget_(Qt::Vertical, &parent) {
        widget_.setSingleStep(1);
        widget_.setPageStep(1);
        QObject::connect(&widget_, &QScrollBar::actionTriggered, &widget_, [this](int) { Scrolled(); });
    }

    QWidget& Widget() override { return widget_; }

private:
    [[nodiscard]] int64_t Upper() const { return std::max(bar_.Min(), bar_.Max()); }
    [[nodiscard]] int64_t Lower() const { return std::min(bar_.Min(), bar_.Max()); }
    [[nodiscard]] static int Clamped(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }

    void ShowContent() override {
        widget_.setRange(0, Clamped(Upper() - Lower()));
        widget_.setValue(Clamped(Upper() - bar_.Value()));
    }

    // Qt has moved its slider for the action; the bar moves by as many clicks, and the slider then shows
    // where the bar stopped.
    void Scrolled() {
        const int64_t clicks = Upper() - widget_.sliderPosition() - bar_.Value();
        if (clicks != 0) Run([this, clicks] { bar_.UserScroll(static_cast<int32_t>(std::clamp<int64_t>(clicks, INT32_MIN, INT32_MAX))); });
        widget_.setSliderPosition(Clamped(Upper() - bar_.Value()));
    }

    VScrollBar& bar_;
    QScrollBar widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeScrollBarView(VScrollBar& bar, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<ScrollBarView>(bar, parent, deliver);
}

}  // namespace torvane::ui
