#include "platform/forms/control.h"

#include <algorithm>
#include <cmath>

#include <unicode/utf8.h>

#include "platform/automation/com_error.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/format.h"
#include "platform/automation/utf8.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"

namespace torvane {
namespace {

constexpr int32_t kInvalidPropertyValue = 380;

[[noreturn]] void InvalidValue() { RaiseError(kInvalidPropertyValue, "Invalid property value"); }

void AppendUtf8(std::string& text, char32_t c) {
    char buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
    if (!error) text.append(buffer, static_cast<size_t>(length));
}

}  // namespace

Control::Control(Form& owner, std::string name) { owner.AddControl(*this, std::move(name)); }

void Control::NotifyChanged() {
    if (PropertyChanged) PropertyChanged(*this);
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    NotifyChanged();
}

void Control::SetEnabled(bool enabled) {
    enabled_ = enabled;
    NotifyChanged();
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
    NotifyChanged();
}

void Control::SetToolTipText(std::string text) {
    toolTip_ = std::move(text);
    NotifyChanged();
}

void Control::SetFont(Font font) {
    font_ = std::move(font);
    NotifyChanged();
}

void Label::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    NotifyChanged();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    NotifyChanged();
}

void CommandButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    NotifyChanged();
}

void CommandButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    NotifyChanged();
}

void CommandButton::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    NotifyChanged();
}

void CommandButton::UserClick() {
    if (Visible() && Enabled() && Click) Click();
}

void TextBox::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    NotifyChanged();
    if (Change) Change();
}

void TextBox::SetMaxLength(int32_t maxLength) {
    maxLength_ = maxLength;
    NotifyChanged();
}

int16_t TextBox::KeyCodeOf(char32_t character) {
    if (character < 0x80) return static_cast<int16_t>(character);
    return static_cast<int16_t>(-1 - static_cast<int32_t>(character % 32767));
}

void TextBox::UserType(char32_t character) {
    (void)UserTypeAt(character, static_cast<int32_t>(CharacterCount(text_)), 0);
}

std::optional<int32_t> TextBox::UserTypeAt(char32_t character, int32_t selStart, int32_t selLength) {
    if (!Visible() || !Enabled()) return std::nullopt;
    int16_t key = KeyCodeOf(character);
    if (KeyPress) KeyPress(key);
    if (key == 0) return std::nullopt;
    // The KeyPress handler may have changed the text; the caret stays within it.
    std::string text = text_;
    const auto count = static_cast<int32_t>(CharacterCount(text));
    selStart = std::clamp(selStart, 0, count);
    selLength = std::clamp(selLength, 0, count - selStart);
    size_t from = CharacterOffset(text, static_cast<size_t>(selStart));
    const size_t to = CharacterOffset(text, static_cast<size_t>(selStart + selLength));
    int32_t caret = selStart;
    if (key == 8) {
        if (selLength == 0) {
            if (selStart == 0) return std::nullopt;
            from = CharacterOffset(text, static_cast<size_t>(--caret));
        }
        text.erase(from, to - from);
    } else if (key > 0 && key < 32) {
        return std::nullopt;
    } else {
        if (maxLength_ > 0 && count - selLength >= maxLength_) return std::nullopt;
        std::string typed;
        AppendUtf8(typed, key > 0 ? static_cast<char32_t>(key) : character);
        text.replace(from, to - from, typed);
        ++caret;
    }
    SetText(std::move(text));
    return caret;
}

void TextBox::UserTypeText(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0) UserType(static_cast<char32_t>(c));
    }
}

void ComboBox::AddItem(std::string text) {
    items_.push_back({std::move(text), 0});
    newIndex_ = ListCount() - 1;
    NotifyChanged();
}

void ComboBox::Clear() {
    items_.clear();
    newIndex_ = -1;
    listIndex_ = -1;
    NotifyChanged();
}

const ComboBox::Item& ComboBox::At(int32_t index) const {
    if (index < 0 || index >= ListCount()) InvalidValue();
    return items_[static_cast<size_t>(index)];
}

const std::string& ComboBox::List(int32_t index) const { return At(index).text; }
int32_t ComboBox::ItemData(int32_t index) const { return At(index).data; }

void ComboBox::SetItemData(int32_t index, int32_t data) {
    At(index);
    items_[static_cast<size_t>(index)].data = data;
    NotifyChanged();
}

void ComboBox::SetListIndex(int32_t index) {
    if (index < -1 || index >= ListCount()) InvalidValue();
    listIndex_ = index;
    NotifyChanged();
    if (Click) Click();
}

std::string ComboBox::Text() const { return listIndex_ < 0 ? std::string() : items_[static_cast<size_t>(listIndex_)].text; }

void VScrollBar::SetRange(int32_t min, int32_t max) {
    min_ = min, max_ = max;
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) {
        value_ = min_;
        if (Change) Change();
    }
    NotifyChanged();
}

void VScrollBar::SetValue(int32_t value) {
    if (value < std::min(min_, max_) || value > std::max(min_, max_)) InvalidValue();
    if (value == value_) return;
    value_ = value;
    NotifyChanged();
    if (Change) Change();
}

void VScrollBar::UserScroll(int32_t clicks) {
    if (!Visible() || !Enabled()) return;
    const int32_t step = clicks > 0 ? 1 : -1;
    for (int32_t k = 0; k != clicks; k += step) {
        const int64_t next = int64_t{value_} + step * smallChange_;
        if (next < std::min(min_, max_) || next > std::max(min_, max_)) break;
        SetValue(static_cast<int32_t>(next));
    }
}

void DatePicker::SetValue(Date value) {
    if (value < minDate_ || value > maxDate_) InvalidValue();
    if (value == value_) return;
    value_ = value;
    NotifyChanged();
    if (Change) Change();
}

void DatePicker::SetMinDate(Date date) {
    if (date > maxDate_) InvalidValue();
    minDate_ = date;
    NotifyChanged();
    if (value_ < minDate_) SetValue(minDate_);
}

void DatePicker::SetMaxDate(Date date) {
    if (date < minDate_) InvalidValue();
    maxDate_ = date;
    NotifyChanged();
    if (value_ > maxDate_) SetValue(maxDate_);
}

int32_t DatePicker::Day() const { return value_.Day(); }

void DatePicker::SetDay(int32_t day) {
    const auto c = value_.Civil();
    if (!Date::IsValidCivil(c.year, c.month, day)) InvalidValue();
    SetValue(Date(Date::FromCivil(c.year, c.month, day).Serial() + (value_.Serial() - std::floor(value_.Serial()))));
}

void DatePicker::SetFormat(DateFormat format, std::string customFormat) {
    format_ = format;
    customFormat_ = std::move(customFormat);
    NotifyChanged();
}

std::string DatePicker::DisplayText() const {
    if (format_ == DateFormat::Custom && !customFormat_.empty()) return Format(Variant(value_), customFormat_);
    return ShortDateText(value_);
}

void DatePicker::UserSetValue(Date value) {
    if (!Visible() || !Enabled()) return;
    SetValue(std::clamp(value, minDate_, maxDate_));
}

void Label::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void Label::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }
void CommandButton::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void CommandButton::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }
void TextBox::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void TextBox::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }
void ComboBox::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void ComboBox::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }
void VScrollBar::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void VScrollBar::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }
void DatePicker::Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
void DatePicker::Accept(ConstControlVisitor& visitor) const { visitor.Visit(*this); }

}  // namespace torvane
