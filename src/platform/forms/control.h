// The controls of the forms run time. A control holds its state (place in twips, visibility, texts, values)
// and raises its events, which are public callable members that the form assigns in its constructor. Each
// control also has a user-input face (UserClick, UserType, UserScroll, ...) through which a UI backend
// delivers what a person does, with the same events and filters as the real controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/date_functions.h"

namespace torvane {

class Form;
template <bool IsConst>
class BasicControlVisitor;
using ControlVisitor = BasicControlVisitor<false>;
using ConstControlVisitor = BasicControlVisitor<true>;

struct Font {
    std::string name = "宋体";
    double size = 9;
    int16_t charset = 134;  // GB2312
    bool operator==(const Font&) const = default;
};

class Control {
public:
    // A control of a form, registered with it under its name.
    Control(Form& owner, std::string name);
    // A control made by a factory (the suite's controls); Form::AddControl gives it its name.
    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(std::string text);
    const Font& GetFont() const { return font_; }
    void SetFont(Font font);

    // Calls the visitor's member for the control's kind (control_visitor.h).
    virtual void Accept(ControlVisitor& visitor) = 0;
    virtual void Accept(ConstControlVisitor& visitor) const = 0;

    // Raised after any property of the control changed; a UI backend uses it to show the change at once.
    std::function<void(Control&)> PropertyChanged;

protected:
    void NotifyChanged();

private:
    friend class Form;
    std::string name_;
    bool visible_ = true;
    bool enabled_ = true;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string toolTip_;
    Font font_;
};

class Label : public Control {
public:
    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

private:
    std::string caption_;
    bool autoSize_ = false;
};

class CommandButton : public Control {
public:
    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel);

    std::function<void()> Click;

    // A click by the person: only a visible, enabled button takes it.
    void UserClick();

private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
};

class TextBox : public Control {
public:
    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    const std::string& Text() const { return text_; }
    // Raises Change when the text differs from the current one.
    void SetText(std::string text);
    // Characters the person may type; 0 is no limit. Setting the text in code is not limited.
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t maxLength);

    std::function<void()> Change;
    // The typed key's code; a handler sets it to 0 to refuse the key. Characters outside the single-byte
    // range arrive with a negative code, as double-byte characters do.
    std::function<void(int16_t& keyAscii)> KeyPress;

    // One typed character (a UTF-8 code point): KeyPress first, then backspace removes the last character,
    // other control characters do nothing, and a printable character is appended while the limit allows.
    void UserType(char32_t character);
    // The same at a caret that a window shows: selStart code points from the start, with the selLength code
    // points after it selected. A printable character replaces the selection, backspace removes it (or the
    // character before the caret). The caret afterwards; nothing when the key changed nothing.
    std::optional<int32_t> UserTypeAt(char32_t character, int32_t selStart, int32_t selLength);
    // Every code point of the text, typed one by one.
    void UserTypeText(std::string_view text);

    // The key code that a code point arrives with.
    static int16_t KeyCodeOf(char32_t character);

private:
    std::string text_;
    int32_t maxLength_ = 0;
};

class ComboBox : public Control {
public:
    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    void AddItem(std::string text);
    void Clear();
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    // The index of the entry added last, -1 when none.
    int32_t NewIndex() const { return newIndex_; }
    const std::string& List(int32_t index) const;
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t data);
    // The selected entry, -1 when none; setting it raises Click. Error 380 for an index out of range.
    int32_t ListIndex() const { return listIndex_; }
    void SetListIndex(int32_t index);
    // The displayed text: the selected entry's text, empty when none.
    std::string Text() const;

    std::function<void()> Click;

    void UserSelect(int32_t index) { SetListIndex(index); }

private:
    struct Item {
        std::string text;
        int32_t data = 0;
    };
    const Item& At(int32_t index) const;
    std::vector<Item> items_;
    int32_t newIndex_ = -1;
    int32_t listIndex_ = -1;
};

// A vertical scroll bar between Min and Max; the upper arrow raises the value by SmallChange.
class VScrollBar : public Control {
public:
    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    void SetRange(int32_t min, int32_t max);
    int32_t Value() const { return value_; }
    // Raises Change when the value changes; error 380 for a value outside the range.
    void SetValue(int32_t value);
    int32_t SmallChange() const { return smallChange_; }

    std::function<void()> Change;

    // Clicks on an arrow: +1 the upper, -1 the lower; the value stops at the ends of the range.
    void UserScroll(int32_t clicks);

private:
    int32_t min_ = 0, max_ = 32767, value_ = 0, smallChange_ = 1;
};

// A date picker with a range; a value outside a new range is moved into it.
class DatePicker : public Control {
public:
    enum class DateFormat { ShortDate, LongDate, Custom };

    using Control::Control;
    void Accept(ControlVisitor& visitor) final;
    void Accept(ConstControlVisitor& visitor) const final;
    Date Value() const { return value_; }

    // Raises Change when the value changes; error 380 outside MinDate to MaxDate.
    void SetValue(Date value);
    Date MinDate() const { return minDate_; }
    Date MaxDate() const { return maxDate_; }
    // Error 380 when the new limit crosses the other one.
    void SetMinDate(Date date);
    void SetMaxDate(Date date);
    // Day of the month of the value; setting it keeps the year and month (error 380 for no such day).
    int32_t Day() const;
    void SetDay(int32_t day);
    DateFormat GetFormat() const { return format_; }
    const std::string& CustomFormat() const { return customFormat_; }
    void SetFormat(DateFormat format, std::string customFormat = {});
    // The text the picker shows: its custom format, or the short date text.
    std::string DisplayText() const;

    std::function<void()> Change;

    // The person picks a date; it is held to the range.
    void UserSetValue(Date value);

private:
    Date value_ = Today();  // the control starts on today, as the platform's picker does
    Date minDate_{-36522.0};  // 1800-01-01, the control's own lower limit
    Date maxDate_{2958465.0};  // 9999-12-31
    DateFormat format_ = DateFormat::ShortDate;
    std::string customFormat_;
};

}  // namespace torvane
