// The message service's output as message boxes over the dialog that is up: a message, a question answered
// yes (-1) or no (0), and a reported error with its number.
#pragma once

#include <cstdint>

#include <QString>
#include <QWidget>

#include "platform/automation/com_error.h"

namespace torvane::ui {

void ShowMessageBox(QWidget* parent, const QString& title, const QString& text);
// The flag says which answer is the safe one, given to Enter and to closing the box: no for the questions
// asked without it (go on with a deletion?), yes for the one asked with it (keep the data?).
[[nodiscard]] int16_t AskQuestionBox(QWidget* parent, const QString& title, const QString& text, bool flag);
void ShowErrorBox(QWidget* parent, const QString& title, const ComError& error);

}  // namespace torvane::ui
