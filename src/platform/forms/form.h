// A modal form of the forms run time. A dialog derives from Form, owns its controls as members and wires
// their events in its constructor; it answers its own Load, Activate, KeyDown and Unload by overriding the
// On... members. Setting Tag the first time loads the form, as touching a form does in the run time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace torvane {

inline constexpr int16_t kKeyReturn = 13;
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeyF1 = 112;

class Form {
public:
    explicit Form(std::string name);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);

    // Raises Load once; later calls do nothing until the form is unloaded.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Loads the form when needed, raises Activate and hands it to the UI backend; returns once it is unloaded.
    void ShowModal();
    bool IsShown() const { return shown_; }
    // Raises Unload and closes the form; a handler that unloads goes on to its end.
    void Unload();

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    // Fixed single border, no minimise, maximise or control box, centred: the settings of every dialog here.
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool on);
    bool MinButton() const { return minButton_; }
    bool MaxButton() const { return maxButton_; }
    void SetMinMaxButtons(bool minButton, bool maxButton);
    const Font& GetFont() const { return font_; }
    void SetFont(Font font);

    // The controls in the order they were made; a backend draws and drives them.
    const std::vector<Control*>& Controls() const { return controls_; }
    Control* FindControl(std::string_view name) const;
    void AddControl(Control& control, std::string name);

    // The button that closing the form clicks when the form has no cancel button: one that Esc does not
    // reach, but that the close box stands for all the same.
    void SetCloseButton(CommandButton& button) { closeButton_ = &button; }

    // A key pressed by the person: with key preview the form's KeyDown sees it first; a key it leaves alone
    // then reaches the default button (Enter) or the cancel button (Esc).
    void UserKeyDown(int16_t keyCode, int16_t shift = 0);
    // The person closes the form: its cancel button, else its close button, is clicked if it can be; a form
    // that is still shown then is unloaded.
    void UserClose();

    // Notifications for a UI backend: a property of the form changed; the form was unloaded.
    std::function<void(Form&)> PropertyChanged;
    std::function<void(Form&)> Unloaded;

protected:
    virtual void OnLoad() {}
    virtual void OnActivate() {}
    virtual void OnKeyDown(int16_t& /*keyCode*/, int16_t /*shift*/) {}
    virtual void OnUnload() {}

private:
    void NotifyChanged();
    template <class Predicate>
    CommandButton* FindButton(Predicate predicate) const;

    std::string name_;
    std::string tag_;
    std::string caption_;
    bool loaded_ = false;
    bool shown_ = false;
    bool keyPreview_ = false;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    int32_t width_ = 4800, height_ = 3600;
    Font font_;
    std::vector<Control*> controls_;
    CommandButton* closeButton_ = nullptr;
};

// The forms that are loaded and not unloaded. A form released while loaded stays counted, as the run time
// would keep it: zero means that every dialog was unloaded before it went.
[[nodiscard]] int32_t LoadedFormCount();
void ResetLoadedForms();

}  // namespace torvane
