// The window of a form shown modally: a QDialog with a widget for each control at its place, the form's
// caption, size, font and title bar, and the form's handling of keys: with key preview on, the form's KeyDown
// sees every key before the focused control does, and Enter and Esc go to its default and cancel buttons.
// Every change that code makes to the form or its controls shows as soon as that code is done; the window
// closes when the form is unloaded, and closing the window closes the form as its cancel button would.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QSize>
#include <QString>

#include "platform/forms/form.h"
#include "ui/qt/control_view.h"
#include "ui/qt/help_window.h"

namespace torvane::ui {

class FormWindow final : public QDialog {
public:
    FormWindow(Form& form, QWidget* parent);
    ~FormWindow() override;

    // Shows the window until the form is unloaded.
    void Run();
    // The help text in a small window of its own, which the person may keep open beside this one.
    void ShowHelp(const QString& title, const QString& text);
    [[nodiscard]] const Form& ShownForm() const { return form_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Hook {
        Control* control;
        std::function<void(Control&)> previous;
    };

    void Deliver(const std::function<void()>& action);
    void ChangedControl(size_t view);
    void ChangedForm();
    void ScheduleRefresh();
    void RefreshChanged();
    void ArrangeOutgrownLabels();
    void ShowFormState();
    [[nodiscard]] QSize InsideSize() const;

    Form& form_;
    std::vector<std::unique_ptr<ControlView>> views_;
    std::vector<bool> changed_;
    bool formChanged_ = false;
    bool refreshScheduled_ = false;
    bool redelivering_ = false;
    std::vector<Hook> hooks_;
    std::function<void(Form&)> previousFormChanged_;
    std::function<void(Form&)> previousUnloaded_;
    std::optional<Qt::WindowFlags> shownFlags_;
    std::optional<Font> shownFont_;
    std::optional<HelpWindow> help_;
};

}  // namespace torvane::ui
