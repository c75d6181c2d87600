#include "localisation/resource_strings.h"

#include <gtest/gtest.h>

#include "component/session_fakes.h"
#include "localisation/form_font.h"
#include "platform/forms/form.h"

namespace torvane {
namespace {

using testing::FontFake;
using testing::LangFake;
using testing::LoaderFake;
using testing::PropsFake;
using testing::RegisterShared;

class ResourceStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetEverything();
        lang = RegisterShared<LangFake>(progid::kLangInfo);
        loader = RegisterShared<LoaderFake>(progid::kResLoader, &loadersMade);
        loader->translations = {{"报表 ", "wrong"},
                                {"报表", "Report"},
                                {"删除项目", "Delete project"},
                                {"项目清单", "PROJECT list, project"},
                                {"专案", "專案清單"}};
    }
    void TearDown() override { testing::ResetEverything(); }
    std::shared_ptr<LangFake> lang;
    std::shared_ptr<LoaderFake> loader;
    int loadersMade = 0;
};

TEST_F(ResourceStringsTest, SimplifiedChineseIsTheBuiltInTextWithTheLoaderKeptInStep) {
    lang->language = "chs";
    EXPECT_EQ(LoadResString("报表"), "报表");
    EXPECT_EQ(loadersMade, 1);
    EXPECT_EQ(loader->base, "Pelt");
    EXPECT_EQ(loader->language, "chs");
    EXPECT_TRUE(loader->asked.empty());
}

TEST_F(ResourceStringsTest, BlankTextsComeBackAsTheyAre) {
    EXPECT_EQ(LoadResString(""), "");
    EXPECT_EQ(LoadResString("   "), "   ");
    EXPECT_EQ(loadersMade, 0);
}

TEST_F(ResourceStringsTest, SurroundingBlanksShareOneEntryAndStayAroundTheTranslation) {
    lang->language = "EN";
    EXPECT_EQ(LoadResString("报表 "), "Report ");
    EXPECT_EQ(LoadResString("  报表"), "  Report");
    EXPECT_EQ(LoadResString("报表"), "Report");
    EXPECT_EQ(loader->asked, std::vector<std::string>{"报表"});
}

TEST_F(ResourceStringsTest, ProjectBecomesItemInEnglishAndTraditionalChinese) {
    lang->language = "en";
    EXPECT_EQ(LoadResString("删除项目"), "Delete Item");
    EXPECT_EQ(LoadResString("项目清单"), "Item list, Item");
    testing::ResetEverything();
    lang = RegisterShared<LangFake>(progid::kLangInfo);
    loader = RegisterShared<LoaderFake>(progid::kResLoader);
    loader->translations = {{"专案", "專案清單"}};
    lang->language = "CHT";
    EXPECT_EQ(LoadResString("专案"), "項目清單");
}

TEST_F(ResourceStringsTest, AFailedLookupFallsBackForTheRestOfTheProcess) {
    lang->language = "EN";
    loader->failing = {"删除项目"};
    EXPECT_EQ(LoadResString("删除项目"), "删除项目");
    EXPECT_EQ(LoadResString("删除项目"), "删除项目");
    EXPECT_EQ(LoadResString("报表"), "Report");
    EXPECT_EQ(loader->asked, (std::vector<std::string>{"删除项目", "报表"}));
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
    EXPECT_EQ(loadersMade, 2);
    EXPECT_EQ(loader->language, "CHT");
    EXPECT_EQ(LoadResString("报表"), "Report");  // cached in the earlier language
}

TEST_F(ResourceStringsTest, FormFontFollowsTheSessionString) {
    auto props = RegisterShared<PropsFake>(progid::kShareProps);
    auto fonts = RegisterShared<FontFake>(progid::kFrmResLoader);
    Form form("frm");
    props->values["PropsString"] = "X=1;";  // no entry: the font language stays empty and is asked again
    ApplyFormFont(form);
    props->values["PropsString"] = "Language=CHT;";
    ApplyFormFont(form);
    props->values["PropsString"] = "Language=EN;";
    ApplyFormFont(form);  // fixed once it has a value
    EXPECT_EQ(fonts->languages, (std::vector<std::string>{"", "CHT", "CHT"}));
}

}  // namespace
}  // namespace torvane
