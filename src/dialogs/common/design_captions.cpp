#include "dialogs/common/design_captions.h"

#include "localisation/form_font.h"
#include "localisation/resource_strings.h"
#include "platform/automation/attempt.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace torvane {

void SetCaptionOf(Control& control, std::string caption) {
    if (auto* button = dynamic_cast<CommandButton*>(&control)) button->SetCaption(std::move(caption));
    else if (auto* label = dynamic_cast<Label*>(&control)) label->SetCaption(std::move(caption));
}

void SetDesignCaptions(std::span<const DesignCaption> captions) {
    for (const auto& [control, caption] : captions) SetCaptionOf(*control, std::string(caption));
}

void LoadCaptions(Form& form, std::string_view formCaption, std::span<const DesignCaption> captions) {
    Attempt([&] { ApplyFormFont(form); });
    Attempt([&] { form.SetCaption(LoadResString(formCaption)); });
    for (const auto& [control, caption] : captions)
        Attempt([&, control = control, caption = caption] { SetCaptionOf(*control, LoadResString(caption)); });
}

}  // namespace torvane
