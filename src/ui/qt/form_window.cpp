#include "ui/qt/form_window.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "platform/automation/com_error.h"
#include "platform/forms/ui_backend.h"
#include "ui/qt/key_codes.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

// What an error that is no automation error becomes when it escapes a handler.
constexpr int32_t kInternalError = 51;

// The frame of a fixed-single dialog on the platform the forms were designed for: 3 pixels of border at each
// side and a title bar of 24.
constexpr int32_t kFrameWidth = 2 * 3 * kTwipsPerPixel;
constexpr int32_t kFrameHeight = (2 * 3 + 24) * kTwipsPerPixel;

}  // namespace

FormWindow::FormWindow(Form& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(ToQString(form.Name()));
    const ui::Deliver deliver = [this](const std::function<void()>& action) { Deliver(action); };
    for (Control* control : form.Controls()) {
        auto view = MakeControlView(*control, *this, deliver);
        if (!view) continue;
        view->Widget().setObjectName(ToQString(control->Name()));
        const size_t index = views_.size();
        hooks_.push_back({control, control->PropertyChanged});
        control->PropertyChanged = [this, index, previous = control->PropertyChanged](Control& changed) {
            if (previous) previous(changed);
            ChangedControl(index);
        };
        views_.push_back(std::move(view));
    }
    changed_.assign(views_.size(), true);
    previousFormChanged_ = form.PropertyChanged;
    form.PropertyChanged = [this](Form& changed) {
        if (previousFormChanged_) previousFormChanged_(changed);
        ChangedForm();
    };
    previousUnloaded_ = form.Unloaded;
    form.Unloaded = [this](Form& unloaded) {
        if (previousUnloaded_) previousUnloaded_(unloaded);
        done(Accepted);
    };
    formChanged_ = true;
    RefreshChanged();
    // Key preview: the window sees each key before the widget that has the focus.
    qApp->installEventFilter(this);
}

FormWindow::~FormWindow() {
    qApp->removeEventFilter(this);
    for (Hook& hook : hooks_) hook.control->PropertyChanged = std::move(hook.previous);
    form_.PropertyChanged = std::move(previousFormChanged_);
    form_.Unloaded = std::move(previousUnloaded_);
}

void FormWindow::Run() {
    if (form_.IsShown()) exec();
    // The window ends with the form; should the window system end it first, the form goes with it.
    if (form_.IsShown()) Deliver([this] { form_.Unload(); });
}

void FormWindow::ShowHelp(const QString& title, const QString& text) {
    if (!help_) help_.emplace(this);
    help_->Show(title, text);
}

// A handler that fails leaves its failure here rather than in Qt's event loop, which cannot carry it; the
// person is told, and the window goes on. Input that comes after the form was unloaded (the delayed click of
// a button's mnemonic) is dropped.
void FormWindow::Deliver(const std::function<void()>& action) {
    if (form_.IsShown()) {
        try {
            action();
        } catch (const ComError& error) {
            CurrentUi().ReportError(error);
        } catch (const std::exception& error) {
            CurrentUi().ReportError(ComError(kInternalError, error.what()));
        }
    }
    RefreshChanged();
}

void FormWindow::reject() {
    Deliver([this] { form_.UserClose(); });
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides; unloading it closes the window.
    event->ignore();
    Deliver([this] { form_.UserClose(); });
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || redelivering_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    const auto code = AutomationKeyCode(key);
    if (!code) return false;
    Deliver([&] { form_.UserKeyDown(*code, ShiftState(key.modifiers())); });
    // Enter and Esc are the form's alone: the dialog's own handling of them would close the window. Any other
    // key goes on to the widget it was meant for, as it would without key preview.
    if (*code != kKeyReturn && *code != kKeyEscape && form_.IsShown()) {
        const QPointer<QObject> receiver(watched);
        redelivering_ = true;
        if (receiver) QCoreApplication::instance()->notify(receiver, event);
        redelivering_ = false;
    }
    key.accept();
    return true;
}

void FormWindow::ChangedControl(size_t view) {
    changed_[view] = true;
    ScheduleRefresh();
}

void FormWindow::ChangedForm() {
    formChanged_ = true;
    ScheduleRefresh();
}

// Changes made outside the person's input (while a message box is up, or by the form's own timers) show at
// the next turn of the event loop; those that input causes show as soon as the input has been handled.
void FormWindow::ScheduleRefresh() {
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshScheduled_ = false;
            RefreshChanged();
        },
        Qt::QueuedConnection);
}

void FormWindow::RefreshChanged() {
    const bool anyControl = std::find(changed_.begin(), changed_.end(), true) != changed_.end();
    if (!formChanged_ && !anyControl) return;
    formChanged_ = false;
    for (size_t i = 0; i < views_.size(); ++i) {
        if (!changed_[i]) continue;
        changed_[i] = false;
        try {
            views_[i]->Refresh();
        } catch (const std::exception&) {
            // A control that cannot be read just now keeps showing what it showed.
        }
    }
    ArrangeOutgrownLabels();
    // A control that moved may change how much of the form is the window's inside.
    ShowFormState();
}

// A label that its translation outgrows ("Currency:" where the design has room for "币别：") would be hidden
// under the field that follows it on its line. The field moves to the right, taking the controls that join it
// (a text box and its scroll bar) along; the gaps after it close down to a few pixels before they push the
// next controls (to a wider gap before the next field's label, which would seem to belong to the field before
// it otherwise), and nothing passes the window's edge. The label then shows as much of its caption as fits.
// Every place is worked out afresh from the design each time, so that a shorter caption gives the space back.
void FormWindow::ArrangeOutgrownLabels() {
    constexpr int kGap = 4;        // pixels kept between a label's text and its field, and between two controls
    constexpr int kFieldGap = 12;  // pixels kept between a field and the label of the next
    struct Item {
        ControlView* view;
        QRect place;
    };
    std::vector<Item> items;
    for (const auto& view : views_)
        if (view->Shown().Visible()) items.push_back({view.get(), view->Placed()});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.place.left() < b.place.left(); });
    const auto sameLine = [](const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); };
    const int edge = InsideSize().width() - kGap;

    for (Item& label : items) {
        const int caption = label.view->CaptionWidth();
        if (caption == 0) continue;
        // What follows the label on its line, from its field on.
        std::vector<Item*> line;
        for (Item& item : items)
            if (&item != &label && sameLine(item.place, label.place) && item.place.left() > label.place.center().x())
                line.push_back(&item);
        if (line.empty()) continue;
        // The shift of each control when the field moves by first: a control that joins the one before it moves
        // with it, one after a gap only by what the gap cannot take.
        const auto shifts = [&](int first) {
            std::vector<int> moved{first};
            for (size_t k = 1; k < line.size(); ++k) {
                const int gap = line[k]->place.left() - line[k - 1]->place.right() - 1;
                const int keep = line[k]->view->CaptionWidth() > 0 ? kFieldGap : kGap;
                moved.push_back(gap <= 1 || moved.back() == 0 ? moved.back()
                                                              : std::max(0, moved.back() - std::max(0, gap - keep)));
            }
            return moved;
        };
        int first = label.place.left() + caption + kGap - line.front()->place.left();
        if (first <= 0) continue;
        std::vector<int> moved = shifts(first);
        const auto overrun = [&] {
            int right = 0;
            for (size_t k = 0; k < line.size(); ++k) right = std::max(right, line[k]->place.right() + moved[k]);
            return right - edge;
        };
        for (int over = overrun(); over > 0 && first > 0; over = overrun()) moved = shifts(first = std::max(0, first - over));
        for (size_t k = 0; k < line.size(); ++k) line[k]->place.translate(moved[k], 0);
        label.place.setWidth(std::min(caption, line.front()->place.left() - label.place.left()));
    }
    for (const Item& item : items)
        if (item.view->Widget().geometry() != item.place) item.view->Widget().setGeometry(item.place);
}

void FormWindow::ShowFormState() {
    setWindowTitle(ToQString(form_.Caption()));
    if (shownFont_ != form_.GetFont()) {
        setFont(ToQFont(form_.GetFont()));
        shownFont_ = form_.GetFont();
    }
    setFixedSize(InsideSize());
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form_.ControlBox()) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form_.MinButton()) flags |= Qt::WindowMinimizeButtonHint;
        if (form_.MaxButton()) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (shownFlags_ != flags) {
        // New flags hide a shown window; it comes back at once.
        const bool visible = isVisible();
        setWindowFlags(flags);
        if (visible) show();
        shownFlags_ = flags;
    }
}

// A form is designed with every control inside its window, so a form at least as large as its controls reach
// gives the window's inside (the size that the forms designer records). Code that makes a form smaller than
// that, as a mode that shortens the dialog does, sets its outer size, as at run time: the title bar and the
// borders come off it, and what lies below the new edge is cut off.
QSize FormWindow::InsideSize() const {
    int32_t right = 0, bottom = 0;
    for (const Hook& hook : hooks_) {
        right = std::max(right, hook.control->Left() + hook.control->Width());
        bottom = std::max(bottom, hook.control->Top() + hook.control->Height());
    }
    const int32_t width = form_.Width() >= right ? form_.Width() : form_.Width() - kFrameWidth;
    int32_t height = form_.Height() >= bottom ? form_.Height() : form_.Height() - kFrameHeight;
    if (height < bottom) {
        // A shortened form cuts its window at the lowest control it keeps whole (the grid): a margin below it,
        // short of the controls that are cut off, keeps the control off the window's edge.
        constexpr int32_t kMargin = 6 * kTwipsPerPixel;
        int32_t kept = 0, cut = bottom;
        for (const Hook& hook : hooks_) {
            const int32_t top = hook.control->Top(), end = top + hook.control->Height();
            if (end <= height) kept = std::max(kept, end);
            else if (top >= height) cut = std::min(cut, top);
        }
        height = std::max(height, std::min(kept + kMargin, cut));
    }
    return {std::max(1, Pixels(width)), std::max(1, Pixels(height))};
}

}  // namespace torvane::ui
