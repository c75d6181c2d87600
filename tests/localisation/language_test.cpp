#include "localisation/language.h"

#include <gtest/gtest.h>

#include "component/session_fakes.h"

namespace torvane {
namespace {

using testing::LangFake;
using testing::PropsFake;
using testing::RegisterShared;

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetEverything();
        props = RegisterShared<PropsFake>(progid::kShareProps);
        lang = RegisterShared<LangFake>(progid::kLangInfo, &langsMade);
        lang->language = "EN";
    }
    void TearDown() override { testing::ResetEverything(); }
    std::shared_ptr<PropsFake> props;
    std::shared_ptr<LangFake> lang;
    int langsMade = 0;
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
    for (const auto& [props, expected] : cases) {
        this->props->values["PropsString"] = props;
        EXPECT_EQ(GetPropsValue("Language"), expected) << props;
    }
    EXPECT_EQ(langsMade, 0);
}

TEST_F(LanguageTest, AnEmptySessionStringAsksTheLanguageComponent) {
    props->values["PropsString"] = "";
    EXPECT_EQ(GetPropsValue("Language"), "EN");
    ComponentRegistry::Instance().Unregister(progid::kShareProps);  // unreadable counts as empty
    EXPECT_EQ(GetPropsValue("Language"), "EN");
    EXPECT_EQ(langsMade, 1);  // one object for the process
}

TEST_F(LanguageTest, NeverRaises) {
    ComponentRegistry::Instance().Reset();
    EXPECT_EQ(GetPropsValue("Language"), "");
    EXPECT_THROW(GetCurrentLanguage(), ComError);
}

}  // namespace
}  // namespace torvane
