// What a person's typing does to a text box: the KeyPress filter, backspace, the limit, the selection.
#include <gtest/gtest.h>

#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace torvane {
namespace {

class TextBoxTest : public ::testing::Test {
protected:
    Form form{"frmTest"};
    TextBox box{form, "txtName"};
};

TEST_F(TextBoxTest, KeyPressSeesEveryKeyAndMayChangeOrRefuseIt) {
    std::vector<int16_t> seen;
    box.KeyPress = [&](int16_t& key) {
        seen.push_back(key);
        if (key == 'x') key = 0;
        if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 'a' + 'A');
    };
    box.UserTypeText("ax收");
    EXPECT_EQ(box.Text(), "A收");
    // Characters outside the single-byte range arrive with a negative code.
    EXPECT_EQ(seen, (std::vector<int16_t>{'a', 'x', TextBox::KeyCodeOf(U'收')}));
    EXPECT_LT(TextBox::KeyCodeOf(U'收'), 0);
}

TEST_F(TextBoxTest, TypingAtACaretReplacesTheSelectionAndBackspaceRemovesIt) {
    box.SetText("收入表");
    EXPECT_EQ(box.UserTypeAt(U'x', 1, 1), 2);
    EXPECT_EQ(box.Text(), "收x表");
    EXPECT_EQ(box.UserTypeAt(8, 3, 0), 2);  // the character before the caret
    EXPECT_EQ(box.Text(), "收x");
    EXPECT_EQ(box.UserTypeAt(8, 0, 2), 0);  // the selection
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(box.UserTypeAt(8, 0, 0), std::nullopt);
    EXPECT_EQ(box.UserTypeAt(9, 0, 0), std::nullopt);  // other control characters do nothing
    // A caret past the end stays at the end.
    box.SetText("ab");
    EXPECT_EQ(box.UserTypeAt(U'c', 99, 5), 3);
    EXPECT_EQ(box.Text(), "abc");
}

TEST_F(TextBoxTest, TheLimitHoldsForTypingButNotForCodeOrAReplacedSelection) {
    box.SetMaxLength(2);
    box.UserTypeText("收入表");
    EXPECT_EQ(box.Text(), "收入");
    EXPECT_EQ(box.UserTypeAt(U'x', 0, 1), 1);
    EXPECT_EQ(box.Text(), "x入");
    box.SetText("longer than two");
    EXPECT_EQ(box.Text(), "longer than two");
}

TEST_F(TextBoxTest, ChangeIsRaisedOnlyWhenTheTextChanges) {
    int changes = 0;
    box.Change = [&] { ++changes; };
    box.SetText("a");
    box.SetText("a");
    box.UserType(U'b');
    box.KeyPress = [](int16_t& key) { key = 0; };
    box.UserType(U'c');
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.Text(), "ab");
}

TEST_F(TextBoxTest, AHiddenOrDisabledBoxTakesNoKeysAndMalformedBytesAreNoKeys) {
    int keys = 0;
    box.KeyPress = [&](int16_t&) { ++keys; };
    box.SetEnabled(false);
    box.UserTypeText("a");
    box.SetEnabled(true);
    box.SetVisible(false);
    box.UserTypeText("b");
    EXPECT_EQ(keys, 0);
    box.SetVisible(true);
    box.UserTypeText(
        "a\xFF\xE6\x94"
        "b");
    EXPECT_EQ(box.Text(), "ab");
    EXPECT_EQ(keys, 2);
}

}  // namespace
}  // namespace torvane
