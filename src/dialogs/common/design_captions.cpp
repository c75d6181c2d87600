#include "dialogs/common/design_captions.h"

#include "localisation/form_font.h"
#include "localisation/resource_strings.h"
#include "platform/automation/attempt.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace torvane {
namespace {

void SetCaptionOf(const std::variant<Label*, CommandButton*>& control, std::string caption) {
    std::visit([&](auto* captioned) { captioned->SetCaption(std::move(caption)); }, control);
}

}  // namespace

void SetDesignCaptions(std::span<const DesignCaption> captions) {
    for (const auto& [control, caption] : captions) SetCaptionOf(control, std::string(caption));
}

void LoadCaptions(Form& form, std::string_view formCaption, std::span<const DesignCaption> captions) {
    Attempt([&] { ApplyFormFont(form); });
    Attempt([&] { form.SetCaption(LoadResString(formCaption)); });
    for (const auto& [control, caption] : captions)
        Attempt([&, control = control, caption = caption] { SetCaptionOf(control, LoadResString(caption)); });
}

}  // namespace torvane
