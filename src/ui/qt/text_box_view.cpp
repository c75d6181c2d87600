// A text box as a QLineEdit. Each character the person types, or that an input method composes, goes through
// the box's user-input face at the caret, KeyPress filter first; a refused key leaves the text as it was (the
// filter beeps if it wants to). Other edits (Delete, cut, paste, undo) go in whole, as pastes do, within the
// box's length limit.
#include <algorithm>
#include <functional>
#include <optional>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

constexpr int kNoLimit = 32767;

[[nodiscard]] bool IsTyped(const QString& text) {
    if (text.isEmpty()) return false;
    for (char32_t c : text.toUcs4())
        if (c < 32 || c == 127) return false;
    return true;
}

// Caret positions count code points in the forms run time and UTF-16 units in Qt.
[[nodiscard]] int32_t CodePoints(const QString& text) { return static_cast<int32_t>(text.toUcs4().size()); }

[[nodiscard]] int Utf16Offset(const QString& text, int32_t codePoints) {
    int offset = 0;
    for (int32_t seen = 0; offset < text.size() && seen < codePoints; ++seen)
        offset += text.at(offset).isHighSurrogate() && offset + 1 < text.size() ? 2 : 1;
    return offset;
}

class TypingEdit final : public QLineEdit {
public:
    explicit TypingEdit(QWidget* parent) : QLineEdit(parent) {}

    std::function<void(char32_t)> typed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const auto commands = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (commands == Qt::NoModifier) {
            if (event->key() == Qt::Key_Backspace) return Type(event, {U'\b'});
            if (IsTyped(event->text())) return Type(event, event->text().toUcs4());
        }
        QLineEdit::keyPressEvent(event);
    }

    // What an input method composed arrives as typed characters; the composing itself stays the edit's.
    void inputMethodEvent(QInputMethodEvent* event) override {
        const QString composed = event->commitString();
        if (composed.isEmpty()) return QLineEdit::inputMethodEvent(event);
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        for (char32_t c : composed.toUcs4()) typed(c);
        event->accept();
    }

private:
    void Type(QKeyEvent* event, const QList<uint>& characters) {
        for (char32_t c : characters) typed(c);
        event->accept();
    }
};

class TextBoxView final : public ControlView {
public:
    TextBoxView(TextBox& box, QWidget& parent, const Deliver& deliver)
        : ControlView(box, deliver), box_(box), widget_(&parent) {
        widget_.typed = [this](char32_t c) { Type(c); };
        QObject::connect(&widget_, &QLineEdit::textEdited, &widget_,
                         [this](const QString& text) { Run([this, text] { box_.SetText(FromQString(text)); }); });
    }

    QWidget& Widget() override { return widget_; }

private:
    void Type(char32_t character) {
        const QString text = widget_.text();
        const bool selected = widget_.hasSelectedText();
        const int start = selected ? widget_.selectionStart() : widget_.cursorPosition();
        const int length = selected ? widget_.selectionLength() : 0;
        const int32_t selStart = CodePoints(text.left(start));
        const int32_t selLength = CodePoints(text.mid(start, length));
        std::optional<int32_t> caret;
        Run([&] { caret = box_.UserTypeAt(character, selStart, selLength); });
        if (caret) widget_.setCursorPosition(Utf16Offset(widget_.text(), *caret));
    }

    void ShowContent() override {
        const QString text = ToQString(box_.Text());
        // The limit is the person's; text that code set stays whole even when it is longer.
        const int limit = box_.MaxLength() > 0 ? box_.MaxLength() : kNoLimit;
        widget_.setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
        if (widget_.text() != text) {
            const int cursor = widget_.cursorPosition();
            widget_.setText(text);
            widget_.setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
    }

    TextBox& box_;
    TypingEdit widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeTextBoxView(TextBox& box, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<TextBoxView>(box, parent, deliver);
}

}  // namespace torvane::ui
