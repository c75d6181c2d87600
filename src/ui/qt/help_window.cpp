#include "ui/qt/help_window.h"

namespace torvane::ui {

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      text_(this),
      buttons_(QDialogButtonBox::Close, this) {
    setObjectName(QStringLiteral("help"));
    text_.setTextFormat(Qt::PlainText);
    text_.setWordWrap(true);
    text_.setMinimumWidth(320);
    connect(&buttons_, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout_.addWidget(&text_);
    layout_.addWidget(&buttons_);
    setLayout(&layout_);
}

void HelpWindow::Show(const QString& title, const QString& text) {
    setWindowTitle(title);
    text_.setText(text);
    adjustSize();
    show();
    activateWindow();
}

}  // namespace torvane::ui
