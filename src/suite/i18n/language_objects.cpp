#include "suite/i18n/language_objects.h"

#include "platform/automation/text.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_backend.h"
#include "platform/suite/prog_ids.h"
#include "suite/i18n/catalogues.h"
#include "suite/i18n/suite_text.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {
namespace {

constexpr int16_t kCharsetGb2312 = 134;
constexpr int16_t kCharsetBig5 = 136;
constexpr int16_t kCharsetAnsi = 0;

}  // namespace

Variant LangInfoObject::CurrentLanguage() {
    Variant language = ProcessLanguage();
    Trace(progid::kLangInfo, "CurrentLanguage", {}, language);
    return language;
}

std::string ResLoaderObject::LoadString(std::string& text) {
    std::string translation = TranslateText(baseName_, language_, text);
    Trace(progid::kResLoader, "LoadString", {text}, translation);
    return translation;
}

Font FontForLanguage(const std::string& language, double size) {
    const std::string code = UCase(language);
    if (code == "CHT") return Font{"Noto Sans CJK TC", size, kCharsetBig5};
    if (code == "EN") return Font{"DejaVu Sans", size, kCharsetAnsi};
    return Font{"Noto Sans CJK SC", size, kCharsetGb2312};
}

Variant FrmResLoaderObject::SetFrmFont(Form& form, std::string& language) {
    form.SetFont(FontForLanguage(language, form.GetFont().size));
    for (Control* control : form.Controls()) control->SetFont(FontForLanguage(language, control->GetFont().size));
    Trace(progid::kFrmResLoader, "SetFrmFont", {form.Name(), language}, true);
    return true;
}

Variant ChmHelpObject::ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context,
                                const std::string& file, int32_t window) {
    CurrentUi().ShowHelp(topic);
    Trace(progid::kChmHelp, "ShowHELP", {helpId, static_cast<int32_t>(kind), topic, context, file, window}, true);
    return true;
}

}  // namespace torvane::suite
