#include "localisation/language.h"

#include "floor/session.h"
#include "localisation/localisation_state.h"
#include "platform/automation/attempt.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/automation/process_state.h"
#include "platform/automation/text.h"
#include "platform/suite/prog_ids.h"

namespace torvane {

LocalisationState& Localisation() {
    static LocalisationState state;
    return state;
}

const ProcessState kLocalisationState([] { Localisation() = LocalisationState{}; });

std::shared_ptr<LangInfo> GetLangInfo() {
    auto& state = Localisation();
    if (!state.langInfo) state.langInfo = CreateObject<LangInfo>(progid::kLangInfo);
    return state.langInfo;
}

std::string GetCurrentLanguage() { return CStr(GetLangInfo()->CurrentLanguage()); }

std::string GetPropsValue(const std::string& key) {
    std::string result;
    std::string props;
    Attempt([&] { props = GetPropsString(); });
    if (props.empty()) {
        Attempt([&] { result = GetCurrentLanguage(); });
        return result;
    }
    Attempt([&] {
        if (props.back() != ';') props += ';';
        const std::string pattern = key + "=";
        // The pattern may end a longer key ("UILanguage=" holds "Language="): the first occurrence wins.
        const size_t at = FindNoCase(props, pattern);
        if (at == std::string::npos) return;
        std::string entry = props.substr(at);
        entry = entry.substr(0, entry.find(';'));
        result = entry.substr(std::min(pattern.size(), entry.size()));
    });
    return result;
}

}  // namespace torvane
