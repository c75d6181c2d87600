#include "ui/qt/message_boxes.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

constexpr int16_t kAnswerYes = -1;
constexpr int16_t kAnswerNo = 0;

// The share of the screen's height that a box may take, its title bar and frame left aside.
constexpr double kMostOfScreen = 0.8;

// A message box of a fixed size, with no button to maximise it, whose text scrolls inside it when it would
// stand taller than the screen (a relation check that lists dozens of problems), so that its buttons are
// always in view.
class MessageBox final : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
        setTextFormat(Qt::PlainText);
    }

protected:
    // The box sizes itself to its text as it is shown; a text too tall for the screen then goes into a
    // scrolling area at the label's place in the box's grid.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const int most = static_cast<int>(screen->availableGeometry().height() * kMostOfScreen);
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (height() <= most || !grid || !label || scroll_) return;
        const int at = grid->indexOf(label);
        if (at < 0) return;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(label);
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("messageScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(label);
        grid->addWidget(scroll_, row, column, rowSpan, columnSpan);
        setFixedSize(width() + scroll_->verticalScrollBar()->sizeHint().width(), most);
    }

private:
    QScrollArea* scroll_ = nullptr;
};

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& title, const QString& text) {
    MessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

int16_t AskQuestionBox(QWidget* parent, const QString& title, const QString& text, bool flag) {
    // The component ends some questions with a carriage return, which a box has no use for.
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\r')) || shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    MessageBox box(QMessageBox::Question, title, shown, QMessageBox::Yes | QMessageBox::No, parent);
    const QMessageBox::StandardButton safe = flag ? QMessageBox::Yes : QMessageBox::No;
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    const auto answer = clicked ? box.standardButton(clicked) : safe;
    return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

void ShowErrorBox(QWidget* parent, const QString& title, const ComError& error) {
    const std::string description =
        error.Description().empty() ? StandardDescription(error.Number()) : error.Description();
    MessageBox box(QMessageBox::Warning, title, ToQString(description), QMessageBox::Ok, parent);
    QString detail = QStringLiteral("#%1").arg(error.Number());
    if (!error.Source().empty()) detail += QStringLiteral("  ") + ToQString(error.Source());
    box.setInformativeText(detail);
    box.exec();
}

}  // namespace torvane::ui
