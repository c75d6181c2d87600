// A label as a QLabel: its caption as plain text, from the top left corner of its place.
#include <QLabel>

#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

class LabelView final : public ControlView {
public:
    LabelView(Label& label, QWidget& parent, const Deliver& deliver)
        : ControlView(label, deliver), label_(label), widget_(&parent) {
        widget_.setTextFormat(Qt::PlainText);
        widget_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    QWidget& Widget() override { return widget_; }
    int CaptionWidth() const override { return widget_.sizeHint().width(); }

private:
    void ShowContent() override { widget_.setText(ToQString(label_.Caption())); }

    // A label that sizes to its text takes the size of its line. Any other keeps its place, but a caption is
    // never cut short: a translation longer than the design's text, or the glyphs of a CJK font, which stand
    // taller than the design's font, go on past its edges.
    QRect Place() const override {
        QRect place = ControlView::Place();
        const QSize text = widget_.sizeHint();
        place.setSize(label_.AutoSize() ? text : place.size().expandedTo(text));
        return place;
    }

    Label& label_;
    QLabel widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeLabelView(Label& label, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<LabelView>(label, parent, deliver);
}

}  // namespace torvane::ui
