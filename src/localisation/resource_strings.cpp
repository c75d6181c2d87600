#include "localisation/resource_strings.h"

#include "localisation/language.h"
#include "localisation/localisation_state.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

std::string Translate(const std::string& key) {
    auto& state = Localisation();
    if (!state.loaderReady) InitResLoader();
    if (GetCurrentLanguage() != GetResLoader()->LanguageID()) InitResLoader();
    const std::string language = UCase(GetCurrentLanguage());
    if (language == "CHS") return key;
    std::string lookup = key;
    std::string text = GetResLoader()->LoadString(lookup);
    if (language == "EN" && FindNoCase(text, "Project") != std::string::npos) text = ReplaceNoCase(text, "Project", "Item");
    if (language == "CHT" && text.find("專案") != std::string::npos) text = ReplaceNoCase(text, "專案", "項目");
    return text;
}

}  // namespace

std::shared_ptr<ResLoader> GetResLoader() {
    auto& state = Localisation();
    if (!state.resLoader) state.resLoader = CreateObject<ResLoader>(progid::kResLoader);
    return state.resLoader;
}

void InitResLoader() {
    auto& state = Localisation();
    state.resLoader.reset();
    auto loader = GetResLoader();
    loader->SetResFileBaseName(std::string(kResFileBaseName));
    loader->SetLanguageID(GetCurrentLanguage());
    state.loaderReady = true;
}

// Nothing here raises into the caller, so an error that the caller is handling stays as it was. Texts are
// translated and cached without their surrounding blanks ("报表 " is looked up as "报表"); the blanks of the
// built-in text are given back around the translation, so that the pieces of a message still join.
std::string LoadResString(std::string text, bool& bypassCache) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return text;
    const size_t last = text.find_last_not_of(' ');
    const std::string key = text.substr(first, last - first + 1);
    const auto withBlanks = [&](const std::string& translated) {
        return text.substr(0, first) + translated + text.substr(last + 1);
    };

    auto& state = Localisation();
    if (!state.textCache) state.textCache = std::make_shared<DataRecord>();
    if (!bypassCache) {
        const Variant& cached = state.textCache->GetFieldOr(key, Variant(""));
        if (cached.IsString() && !cached.StringValue().empty()) return withBlanks(cached.StringValue());
    }
    std::string result;
    try {
        result = Translate(key);
    } catch (const std::exception&) {
        // The built-in text stands in, and is cached, so the failing loader is not asked for it again.
        result = key;
    }
    state.textCache->SetField(key, Variant(result));
    return withBlanks(result);
}

void ResetLocalisation() { Localisation() = LocalisationState{}; }

}  // namespace torvane
