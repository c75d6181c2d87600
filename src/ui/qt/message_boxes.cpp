#include "ui/qt/message_boxes.h"

#include <QMessageBox>

#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

constexpr int16_t kAnswerYes = -1;
constexpr int16_t kAnswerNo = 0;

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int16_t AskQuestionBox(QWidget* parent, const QString& title, const QString& text, bool flag) {
    // The component ends some questions with a carriage return, which a box has no use for.
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\r')) || shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    QMessageBox box(QMessageBox::Question, title, shown, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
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
    QMessageBox box(QMessageBox::Warning, title, ToQString(description), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    QString detail = QStringLiteral("#%1").arg(error.Number());
    if (!error.Source().empty()) detail += QStringLiteral("  ") + ToQString(error.Source());
    box.setInformativeText(detail);
    box.exec();
}

}  // namespace torvane::ui
