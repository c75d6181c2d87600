#include "suite/i18n/language_objects.h"

#include "platform/automation/text.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_backend.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/catalogues/catalogues.h"

namespace torvane::suite {
namespace {

constexpr int16_t kCharsetGb2312 = 134;
constexpr int16_t kCharsetBig5 = 136;
constexpr int16_t kCharsetAnsi = 0;

}  // namespace

Variant LangInfoObject::CurrentLanguage() {
    return TracedCall(progid::kLangInfo, "CurrentLanguage", [] { return Variant(ProcessLanguage()); });
}

std::string ResLoaderObject::LoadString(std::string& text) {
    return TracedCall(
        progid::kResLoader, "LoadString", [&] { return TranslateText(baseName_, language_, text); }, baseName_,
        language_, text);
}

Font FontForLanguage(const std::string& language, double size) {
    const std::string code = UCase(language);
    if (code == "CHT") return Font{"Noto Sans CJK TC", size, kCharsetBig5};
    if (code == "EN") return Font{"DejaVu Sans", size, kCharsetAnsi};
    return Font{"Noto Sans CJK SC", size, kCharsetGb2312};
}

Variant FrmResLoaderObject::SetFrmFont(Form& form, std::string& language) {
    return TracedCall(
        progid::kFrmResLoader, "SetFrmFont",
        [&] {
            form.SetFont(FontForLanguage(language, form.GetFont().size));
            for (Control* control : form.Controls()) control->SetFont(FontForLanguage(language, control->GetFont().size));
            return Variant(true);
        },
        form.Name(), language);
}

Variant ChmHelpObject::ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context,
                                const std::string& file, int32_t window) {
    return TracedCall(
        progid::kChmHelp, "ShowHELP",
        [&] {
            CurrentUi().ShowHelp(topic);
            return Variant(true);
        },
        helpId, kind, topic, context, file, window);
}

}  // namespace torvane::suite
