// A form's life (load once, unload) and the keys and close box that reach its buttons.
#include "platform/forms/form.h"

#include <gtest/gtest.h>

#include "platform/forms/control.h"
#include "support/recording_ui.h"

namespace torvane {
namespace {

class DialogForm : public Form {
public:
    DialogForm() : Form("frmDialog") {
        ok.SetDefault(true);
        cancel.SetCancel(true);
        ok.Click = [this] { clicks.push_back("ok"), Unload(); };
        cancel.Click = [this] { clicks.push_back("cancel"), Unload(); };
        close.Click = [this] { clicks.push_back("close"); };
    }

    CommandButton ok{*this, "cmdOK"};
    CommandButton cancel{*this, "cmdCancel"};
    CommandButton close{*this, "cmdClose"};
    std::vector<std::string> clicks;
    std::vector<int16_t> previewed;
    int loads = 0, unloads = 0;
    bool eatKeys = false;

protected:
    void OnLoad() override { ++loads; }
    void OnUnload() override { ++unloads; }
    void OnKeyDown(int16_t& keyCode, int16_t) override {
        previewed.push_back(keyCode);
        if (eatKeys) keyCode = 0;
    }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLoadedForms(); }
    void TearDown() override { ResetLoadedForms(); }

    // Shows the form with the person doing what is given.
    void Show(const std::function<void(Form&)>& person) {
        ui->person = person;
        form.ShowModal();
    }

    testing::RecordingUiGuard ui;
    DialogForm form;
};

TEST_F(FormTest, LoadsOnceUntilUnloadedAndIsCountedWhileLoaded) {
    form.SetTag("first");
    form.Load();
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(LoadedFormCount(), 1);
    form.Unload();
    form.Unload();
    EXPECT_EQ(form.unloads, 1);
    EXPECT_EQ(LoadedFormCount(), 0);
    form.Load();
    EXPECT_EQ(form.loads, 2);
}

TEST_F(FormTest, EnterAndEscapeReachTheDefaultAndTheCancelButton) {
    Show([](Form& f) { f.UserKeyDown(kKeyReturn); });
    Show([](Form& f) { f.UserKeyDown(kKeyEscape); });
    Show([](Form& f) {
        f.UserKeyDown('A');
        f.UserClose();
    });
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"ok", "cancel", "cancel"}));
    EXPECT_FALSE(form.IsShown());
    // A form that is not shown takes no keys.
    form.UserKeyDown(kKeyReturn);
    EXPECT_EQ(form.clicks.size(), 3u);
}

TEST_F(FormTest, WithKeyPreviewTheFormSeesAKeyFirstAndMayEatIt) {
    form.SetKeyPreview(true);
    form.eatKeys = true;
    Show([](Form& f) { f.UserKeyDown(kKeyReturn); });
    EXPECT_EQ(form.previewed, (std::vector<int16_t>{kKeyReturn}));
    // The key was eaten, so the end of the person's part closed the form through its cancel button.
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"cancel"}));
}

TEST_F(FormTest, TheCloseBoxUnloadsTheFormEvenWhenNoButtonCanBeClicked) {
    form.cancel.SetEnabled(false);
    Show([](Form& f) { f.UserClose(); });
    EXPECT_TRUE(form.clicks.empty());
    EXPECT_FALSE(form.IsLoaded());

    // Without a cancel button the close button stands for the close box.
    form.cancel.SetCancel(false);
    form.SetCloseButton(form.close);
    Show([](Form& f) { f.UserClose(); });
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(form.IsLoaded());
}

}  // namespace
}  // namespace torvane
