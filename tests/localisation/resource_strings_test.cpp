// Resource strings and form fonts: built-in texts, translations, the cache, fallbacks after failures.
#include "localisation/resource_strings.h"

#include <gtest/gtest.h>

#include "localisation/form_font.h"
#include "platform/forms/form.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::FakeLangInfo;
using testing::FakeResLoader;
using testing::RegisterFake;

// The texts that the loader was asked for, in order.
std::vector<std::string> Asked() {
    std::vector<std::string> texts;
    for (const auto& call : testing::CallsTo("ResLoader", "LoadString")) texts.push_back(call.args[0].StringValue());
    return texts;
}

class ResourceStringsTest : public testing::SuiteFixture {
protected:
    ResourceStringsTest() {
        loader->translations = {{"报表 ", "wrong"},
                                {"报表", "Report"},
                                {"删除项目", "Delete project"},
                                {"项目清单", "PROJECT list, project"},
                                {"专案", "專案清單"}};
    }
    std::shared_ptr<FakeLangInfo> lang = RegisterFake<FakeLangInfo>(progid::kLangInfo);
    std::shared_ptr<FakeResLoader> loader = RegisterFake<FakeResLoader>(progid::kResLoader);
};

TEST_F(ResourceStringsTest, SimplifiedChineseIsTheBuiltInTextWithTheLoaderKeptInStep) {
    lang->language = "chs";
    EXPECT_EQ(LoadResString("报表"), "报表");
    EXPECT_EQ(loader->created, 1);
    EXPECT_EQ(loader->baseName, "Pelt");
    EXPECT_EQ(loader->languageId, "chs");
    EXPECT_TRUE(Asked().empty());
}

TEST_F(ResourceStringsTest, BlankTextsComeBackAsTheyAre) {
    EXPECT_EQ(LoadResString(""), "");
    EXPECT_EQ(LoadResString("   "), "   ");
    EXPECT_EQ(loader->created, 0);
}

TEST_F(ResourceStringsTest, SurroundingBlanksShareOneEntryAndStayAroundTheTranslation) {
    lang->language = "EN";
    EXPECT_EQ(LoadResString("报表 "), "Report ");
    EXPECT_EQ(LoadResString("  报表"), "  Report");
    EXPECT_EQ(LoadResString("报表"), "Report");
    EXPECT_EQ(Asked(), std::vector<std::string>{"报表"});
}

TEST_F(ResourceStringsTest, ProjectBecomesItemInEnglishAndTraditionalChinese) {
    lang->language = "en";
    EXPECT_EQ(LoadResString("删除项目"), "Delete Item");
    EXPECT_EQ(LoadResString("项目清单"), "Item list, Item");
    testing::ResetSuiteState();
    lang = RegisterFake<FakeLangInfo>(progid::kLangInfo);
    loader = RegisterFake<FakeResLoader>(progid::kResLoader);
    loader->translations = {{"专案", "專案清單"}};
    lang->language = "CHT";
    EXPECT_EQ(LoadResString("专案"), "項目清單");
}

TEST_F(ResourceStringsTest, AFailedLookupFallsBackForTheRestOfTheProcess) {
    lang->language = "EN";
    loader->Fail("LoadString");
    EXPECT_EQ(LoadResString("删除项目"), "删除项目");
    loader->Succeed("LoadString");
    EXPECT_EQ(LoadResString("删除项目"), "删除项目");
    EXPECT_EQ(LoadResString("报表"), "Report");
    EXPECT_EQ(Asked(), (std::vector<std::string>{"删除项目", "报表"}));
}

TEST_F(ResourceStringsTest, AMissingLanguageComponentLeavesTheBuiltInTexts) {
    ComponentRegistry::Instance().Unregister(progid::kLangInfo);
    EXPECT_EQ(LoadResString("报表"), "报表");
}

TEST_F(ResourceStringsTest, TheBypassFlagSkipsTheLookupButStoresTheResult) {
    lang->language = "EN";
    EXPECT_EQ(LoadResString("报表"), "Report");
    loader->translations["报表"] = "Statement";
    bool bypass = true;
    EXPECT_EQ(LoadResString("报表", bypass), "Statement");
    EXPECT_EQ(LoadResString("报表"), "Statement");
}

TEST_F(ResourceStringsTest, ALanguageChangeRenewsTheLoaderButNotTheCache) {
    lang->language = "EN";
    EXPECT_EQ(LoadResString("报表"), "Report");
    lang->language = "CHT";
    loader->translations["删除项目"] = "刪除項目";
    EXPECT_EQ(LoadResString("删除项目"), "刪除項目");
    EXPECT_EQ(loader->created, 2);
    EXPECT_EQ(loader->languageId, "CHT");
    EXPECT_EQ(LoadResString("报表"), "Report");  // cached in the earlier language
}

TEST_F(ResourceStringsTest, FormFontFollowsTheSessionString) {
    auto props = RegisterFake<testing::FakeShareProps>(progid::kShareProps);
    RegisterFake<testing::FakeFrmResLoader>(progid::kFrmResLoader);
    Form form("frm");
    props->values["PropsString"] = "X=1;";  // no entry: the font language stays empty and is asked again
    ApplyFormFont(form);
    props->values["PropsString"] = "Language=CHT;";
    ApplyFormFont(form);
    props->values["PropsString"] = "Language=EN;";
    ApplyFormFont(form);  // fixed once it has a value
    std::vector<std::string> languages;
    for (const auto& call : testing::CallsTo("FrmResLoader", "SetFrmFont")) languages.push_back(call.args[1].StringValue());
    EXPECT_EQ(languages, (std::vector<std::string>{"", "CHT", "CHT"}));
}

}  // namespace
}  // namespace torvane
