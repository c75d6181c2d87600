// The suite's language components: current language, resource loader, form fonts, help.
#include "suite/i18n/language_objects.h"

#include <gtest/gtest.h>

#include "localisation/resource_strings.h"
#include "platform/forms/form.h"
#include "suite/calls/property_store.h"
#include "suite/catalogues/catalogues.h"
#include "suite/suite_fixture.h"
#include "support/recording_ui.h"

namespace torvane::suite {
namespace {

class LanguageObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetSuiteProcess(); }
    void TearDown() override { testing::ResetSuiteProcess(); }
};

TEST_F(LanguageObjectsTest, CurrentLanguageIsThePublishedOneOrChs) {
    LangInfoObject info;
    EXPECT_EQ(info.CurrentLanguage(), Variant("CHS"));
    PublishProcessProperty(kLanguageProperty, "EN");
    EXPECT_EQ(info.CurrentLanguage(), Variant("EN"));
}

TEST_F(LanguageObjectsTest, LoaderTranslatesFromTheCatalogueOfItsLanguage) {
    struct Case {
        const char* language;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"CHS", "您没有上报数据的权限！", "您没有上报数据的权限！"},
        {"CHT", "您没有上报数据的权限！", "您沒有上報資料的權限！"},
        {"cht", "所有币别", "所有幣別"},
        {"EN", "所有币别", "All currencies"},
        {"EN", "no such text", "no such text"},
        {"FR", "所有币别", "所有币别"},  // no catalogue for the language: the built-in text
    };
    for (const auto& c : cases) {
        ResLoaderObject loader;
        loader.SetResFileBaseName("Pelt");
        loader.SetLanguageID(c.language);
        std::string text = c.text;
        EXPECT_EQ(loader.LoadString(text), c.expected) << c.language << " " << c.text;
    }
}

TEST_F(LanguageObjectsTest, ABaseNameOrLanguageThatLeavesTheCatalogueFolderIsRefused) {
    for (const auto& [base, language] : {std::pair{"../Pelt", "EN"}, {"Pelt", "../../etc/passwd"}, {"/etc/x", "EN"}}) {
        ResLoaderObject loader;
        loader.SetResFileBaseName(base);
        loader.SetLanguageID(language);
        std::string text = "所有币别";
        EXPECT_THROW((void)loader.LoadString(text), ComError) << base << " " << language;
    }
}

TEST_F(LanguageObjectsTest, TheComponentsTextsComeBackTranslatedThroughTheSuite) {
    PublishProcessProperty(kLanguageProperty, "EN");
    EXPECT_EQ(LoadResString("删除 "), "Delete ");
    EXPECT_EQ(LoadResString(" 失败!"), " failed!");
    EXPECT_EQ(LoadResString("您没有上报数据的权限！"), "You have no right to hand in data!");
}

TEST_F(LanguageObjectsTest, FormAndControlsGetTheFontOfTheLanguagesScript) {
    const std::pair<const char*, const char*> cases[] = {
        {"CHS", "Noto Sans CJK SC"}, {"CHT", "Noto Sans CJK TC"}, {"en", "DejaVu Sans"}, {"", "Noto Sans CJK SC"}};
    for (const auto& [language, fontName] : cases) {
        Form form("frmTest");
        Label label(form, "lblTest");
        FrmResLoaderObject loader;
        std::string code = language;
        (void)loader.SetFrmFont(form, code);
        EXPECT_EQ(form.GetFont().name, fontName) << language;
        EXPECT_EQ(label.GetFont().name, fontName) << language;
        EXPECT_EQ(label.GetFont().size, 9) << language;
    }
}

TEST_F(LanguageObjectsTest, HelpIsShownByTheUiBackend) {
    testing::RecordingUiGuard ui;
    ChmHelpObject help;
    (void)help.ShowHELP(0, 0, "", 0, "", 0);
    EXPECT_EQ(ui->helps, 1);
}

}  // namespace
}  // namespace torvane::suite
