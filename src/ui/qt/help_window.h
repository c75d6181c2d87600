// The help that F1 opens: a small window beside the dialog with the help text, which the person can read
// while going on with the dialog and close when done.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

namespace torvane::ui {

class HelpWindow final : public QDialog {
public:
    explicit HelpWindow(QWidget* parent);
    void Show(const QString& title, const QString& text);
    [[nodiscard]] QString Text() const { return text_.text(); }

private:
    QLabel text_;
    QDialogButtonBox buttons_;
    QVBoxLayout layout_;
};

}  // namespace torvane::ui
