#include "localisation/form_font.h"

#include "localisation/language.h"
#include "localisation/localisation_state.h"
#include "platform/automation/component_registry.h"
#include "platform/forms/form.h"
#include "platform/suite/prog_ids.h"

namespace torvane {

void ApplyFormFont(Form& form) {
    auto& state = Localisation();
    // An empty answer leaves the language empty, and the next form asks again.
    if (state.formFontLanguage.empty()) state.formFontLanguage = GetPropsValue("Language");
    if (!state.formResLoader) state.formResLoader = CreateObject<FrmResLoader>(progid::kFrmResLoader);
    state.formResLoader->SetFrmFont(form, state.formFontLanguage);
}

}  // namespace torvane
