// The language of a command run without a login and without --lang, from the locale's variables.
#include <gtest/gtest.h>

#include <map>

#include "host/locale_language.h"

namespace torvane::host {
namespace {

TEST(LocaleLanguageTest, FollowsTheVariablesAsGettextDoes) {
    struct Case {
        std::map<std::string, std::string> variables;
        std::string language;
    };
    const Case cases[] = {
        {{}, "EN"},
        {{{"LANG", "C.UTF-8"}}, "EN"},
        {{{"LANG", "en_US.UTF-8"}}, "EN"},
        {{{"LANG", "zh_CN.UTF-8"}}, "CHS"},
        {{{"LANG", "zh_SG"}}, "CHS"},
        {{{"LANG", "zh_TW.UTF-8"}}, "CHT"},
        {{{"LANG", "zh_HK.Big5HKSCS"}}, "CHT"},
        {{{"LANG", "zh_MO"}}, "CHT"},
        {{{"LANG", "fr_FR.UTF-8"}}, "EN"},
        // LC_ALL before LC_MESSAGES before LANG; an empty one is not set.
        {{{"LC_ALL", "zh_TW.UTF-8"}, {"LC_MESSAGES", "en_GB"}, {"LANG", "zh_CN.UTF-8"}}, "CHT"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_HK"}, {"LANG", "en_US"}}, "CHT"},
        // LANGUAGE comes first, its first entry with texts decides, and the plain C locale ignores it.
        {{{"LANGUAGE", "fr:zh_TW:en"}, {"LANG", "en_US.UTF-8"}}, "CHT"},
        {{{"LANGUAGE", "zh_CN"}, {"LC_ALL", "C.UTF-8"}}, "CHS"},
        {{{"LANGUAGE", "zh_TW"}, {"LC_ALL", "C"}}, "EN"},
        {{{"LANGUAGE", "zh_TW"}}, "EN"},
        {{{"LANGUAGE", "de:fr"}, {"LANG", "zh_CN.UTF-8"}}, "CHS"},
    };
    for (const auto& c : cases) {
        const std::string language = LocaleLanguage([&](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        EXPECT_EQ(language, c.language) << shown;
    }
}

}  // namespace
}  // namespace torvane::host
