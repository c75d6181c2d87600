// Language selection: from the session string, else from the language component, never raising.
#include "localisation/language.h"

#include <gtest/gtest.h>

#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::FakeLangInfo;
using testing::FakeShareProps;
using testing::RegisterFake;

class LanguageTest : public testing::SuiteFixture {
protected:
    LanguageTest() { lang->language = "EN"; }
    std::shared_ptr<FakeShareProps> props = RegisterFake<FakeShareProps>(progid::kShareProps);
    std::shared_ptr<FakeLangInfo> lang = RegisterFake<FakeLangInfo>(progid::kLangInfo);
};

TEST_F(LanguageTest, ValueOfTheSessionStringsEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"Language=CHT;", "CHT"},
        {"X=1;language=en", "en"},
        {"Store=/a;UILanguage=EN;Language=CHT;", "EN"},  // a longer key ending in the word comes first
        {"X=1;Y=2;", ""},                                 // no entry: no fallback to the language component
        {"Language=;X=1", ""},
        {"Language= cht ;", " cht "},
    };
    for (const auto& [propsString, expected] : cases) {
        props->values["PropsString"] = propsString;
        EXPECT_EQ(GetPropsValue("Language"), expected) << propsString;
    }
    EXPECT_EQ(lang->created, 0);
}

TEST_F(LanguageTest, AnEmptySessionStringAsksTheLanguageComponent) {
    props->values["PropsString"] = "";
    EXPECT_EQ(GetPropsValue("Language"), "EN");
    ComponentRegistry::Instance().Unregister(progid::kShareProps);  // unreadable counts as empty
    EXPECT_EQ(GetPropsValue("Language"), "EN");
    EXPECT_EQ(lang->created, 1);  // one object for the process
}

TEST_F(LanguageTest, NeverRaises) {
    ComponentRegistry::Instance().Reset();
    EXPECT_EQ(GetPropsValue("Language"), "");
    EXPECT_THROW(GetCurrentLanguage(), ComError);
}

}  // namespace
}  // namespace torvane
