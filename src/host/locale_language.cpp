#include "host/locale_language.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace torvane::host {
namespace {

// "zh_TW.UTF-8", "zh_CN@pinyin", "en", "zh-Hant": the suite's language, or nothing for a language it has
// no texts of (so that the next entry of LANGUAGE can have its say).
std::optional<std::string> LanguageOf(std::string_view name) {
    const std::string_view language = name.substr(0, name.find_first_of("_-.@"));
    if (language == "en") return "EN";
    if (language != "zh") return std::nullopt;
    std::string_view rest = name.substr(language.size());
    if (!rest.empty() && (rest.front() == '_' || rest.front() == '-')) rest.remove_prefix(1);
    rest = rest.substr(0, rest.find_first_of(".@"));
    for (const std::string_view traditional : {"TW", "HK", "MO", "Hant"})
        if (rest.starts_with(traditional)) return "CHT";
    return "CHS";
}

}  // namespace

std::string LocaleLanguage(const EnvironmentVariable& variable) {
    const auto set = [&](const char* name) -> std::string_view {
        const char* value = variable(name);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!(locale = set(name)).empty()) break;
    const bool plain = locale.empty() || locale == "C" || locale == "POSIX";
    if (!plain) {
        std::string_view list = set("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (const auto language = LanguageOf(list.substr(0, colon))) return *language;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    return LanguageOf(locale).value_or("EN");
}

std::string LocaleLanguage() {
    return LocaleLanguage([](const char* name) { return std::getenv(name); });
}

}  // namespace torvane::host
