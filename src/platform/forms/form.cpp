#include "platform/forms/form.h"

#include "platform/automation/process_state.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/ui_backend.h"

namespace torvane {
namespace {

struct FormsState {
    int32_t loaded = 0;
};

FormsState& Forms() {
    static FormsState state;
    return state;
}

}  // namespace

int32_t LoadedFormCount() { return Forms().loaded; }
void ResetLoadedForms() { Forms() = {}; }

const ProcessState kFormsState(ResetLoadedForms);

Form::Form(std::string name) : name_(std::move(name)) {}

void Form::NotifyChanged() {
    if (PropertyChanged) PropertyChanged(*this);
}

void Form::SetTag(std::string tag) {
    Load();
    tag_ = std::move(tag);
}

void Form::Load() {
    if (loaded_) return;
    loaded_ = true;
    ++Forms().loaded;
    OnLoad();
}

void Form::ShowModal() {
    Load();
    if (!loaded_) return;
    shown_ = true;
    OnActivate();
    if (shown_) CurrentUi().RunModal(*this);
    shown_ = false;
}

void Form::Unload() {
    if (!loaded_) return;
    OnUnload();
    loaded_ = false;
    --Forms().loaded;
    shown_ = false;
    if (Unloaded) Unloaded(*this);
}

void Form::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    NotifyChanged();
}

void Form::SetKeyPreview(bool on) {
    keyPreview_ = on;
    NotifyChanged();
}

void Form::SetWidth(int32_t width) {
    width_ = width;
    NotifyChanged();
}

void Form::SetHeight(int32_t height) {
    height_ = height;
    NotifyChanged();
}

void Form::SetControlBox(bool on) {
    controlBox_ = on;
    NotifyChanged();
}

void Form::SetMinMaxButtons(bool minButton, bool maxButton) {
    minButton_ = minButton, maxButton_ = maxButton;
    NotifyChanged();
}

void Form::SetFont(Font font) {
    font_ = std::move(font);
    NotifyChanged();
}

Control* Form::FindControl(std::string_view name) const {
    for (Control* control : controls_)
        if (control->Name() == name) return control;
    return nullptr;
}

void Form::AddControl(Control& control, std::string name) {
    control.name_ = std::move(name);
    controls_.push_back(&control);
}

template <class Predicate>
CommandButton* Form::FindButton(Predicate predicate) const {
    for (Control* control : controls_)
        if (auto* button = AsKind<CommandButton>(*control); button && predicate(*button)) return button;
    return nullptr;
}

void Form::UserKeyDown(int16_t keyCode, int16_t shift) {
    if (!shown_) return;
    if (keyPreview_) OnKeyDown(keyCode, shift);
    if (!shown_) return;
    if (keyCode == kKeyReturn) {
        if (auto* button = FindButton([](const CommandButton& b) { return b.Default(); })) button->UserClick();
    } else if (keyCode == kKeyEscape) {
        if (auto* button = FindButton([](const CommandButton& b) { return b.Cancel(); })) button->UserClick();
    }
}

void Form::UserClose() {
    if (!shown_) return;
    auto* button = FindButton([](const CommandButton& b) { return b.Cancel(); });
    if (!button) button = closeButton_;
    if (button && button->Visible() && button->Enabled()) button->UserClick();
    if (shown_) Unload();
}

}  // namespace torvane
