// The language components of the suite: JorbLangInfo.LangInfo (the process's language), JorbRESLOADER.Loader
// (translations from the gettext catalogues), FrmRes.FrmResLoader (a font for the language's script on a form
// and its controls) and JorbCHMResTool.ClsCHMHelp (help, shown by the UI backend).
#pragma once

#include <string>

#include "platform/forms/control.h"
#include "platform/suite/chm_help.h"
#include "platform/suite/frm_res_loader.h"
#include "platform/suite/lang_info.h"
#include "platform/suite/res_loader.h"

namespace torvane::suite {

class LangInfoObject final : public LangInfo {
public:
    // The language published at login; CHS when none was.
    Variant CurrentLanguage() override;
};

class ResLoaderObject final : public ResLoader {
public:
    std::string ResFileBaseName() const override { return baseName_; }
    void SetResFileBaseName(const std::string& name) override { baseName_ = name; }
    std::string LanguageID() const override { return language_; }
    void SetLanguageID(const std::string& language) override { language_ = language; }
    // The translation of the built-in text; the text itself when the catalogue has none. Fails when the
    // catalogue cannot be read, so that the caller falls back to the built-in text.
    std::string LoadString(std::string& text) override;

private:
    std::string baseName_;
    std::string language_;
};

// The font that Debian ships for the language's script: Noto Sans CJK SC for Simplified Chinese (and any
// language without a catalogue, whose texts stay Chinese), Noto Sans CJK TC for CHT, DejaVu Sans for EN.
[[nodiscard]] Font FontForLanguage(const std::string& language, double size);

class FrmResLoaderObject final : public FrmResLoader {
public:
    Variant SetFrmFont(Form& form, std::string& language) override;
};

class ChmHelpObject final : public ClsCHMHelp {
public:
    Variant ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context, const std::string& file,
                     int32_t window) override;
};

}  // namespace torvane::suite
