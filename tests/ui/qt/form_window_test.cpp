// The window of a small form, for what the dialogs do not show by themselves: changes that code makes while
// the window is up appear at once, the form's KeyDown sees a key before the focused control, typing goes in
// at the caret, closing the window is the cancel button, and a handler's error is reported, not fatal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qt_fixture.h"
#include "suite/controls/grid.h"

namespace torvane::testing {
namespace {

class SampleForm final : public Form {
public:
    SampleForm() : Form("frmSample") {
        SetCaption("样例");
        SetControlBox(false);
        SetWidth(6000);
        SetHeight(3000);
        AddControl(grid, "grid");
        grid.Move(90, 90, 3000, 2000);
        grid.SetCols(2);
        grid.SetRows(4);
        for (int32_t row = 2; row <= 4; ++row) grid.SetCellText(row, 1, "r" + std::to_string(row));
        lbl.Move(3200, 90, 1200, 225);
        lbl.SetCaption("标签");
        txt.Move(3200, 400, 1200, 300);
        txt.SetMaxLength(4);
        cmdChange.Move(3200, 800, 1200, 300);
        cmdFail.Move(3200, 1200, 1200, 300);
        cmdCancel.Move(3200, 1600, 1200, 300);
        cmdCancel.SetCancel(true);
        cmdChange.Click = [this] {
            grid.RemoveRow(3);
            lbl.SetCaption("已改");
            txt.SetVisible(false);
            SetCaption("样例已改");
        };
        cmdFail.Click = [] { RaiseError(5, "坏了"); };
        cmdCancel.Click = [this] {
            cancelled = true;
            Unload();
        };
    }

    suite::Grid grid;
    Label lbl{*this, "lbl"};
    TextBox txt{*this, "txt"};
    CommandButton cmdChange{*this, "cmdChange"};
    CommandButton cmdFail{*this, "cmdFail"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    bool cancelled = false;
    // Each key the form saw, with the box's text at that moment.
    std::vector<std::pair<int16_t, std::string>> keys;

protected:
    void OnLoad() override { SetKeyPreview(true); }
    void OnKeyDown(int16_t& key, int16_t) override { keys.emplace_back(key, txt.Text()); }
};

class FormWindowTest : public QtDialogTest {
protected:
    SampleForm form;
};

TEST_F(FormWindowTest, ChangesThatCodeMakesWhileTheWindowIsUpShowAtOnce) {
    While([&](QDialog& window) {
        Click(Find<QPushButton>(window, "cmdChange"));
        EXPECT_EQ(Find<QTableView>(window, "grid").model()->rowCount(), 2);
        EXPECT_EQ(ShownRows(Find<QTableView>(window, "grid")).back(), "[ ] r4 ");
        EXPECT_EQ(Find<QLabel>(window, "lbl").text(), "已改");
        EXPECT_FALSE(Find<QLineEdit>(window, "txt").isVisible());
        EXPECT_EQ(window.windowTitle(), "样例已改");
    });
    form.ShowModal();
}

TEST_F(FormWindowTest, TheFormSeesEachKeyBeforeTheFocusedControlWhichStillGetsIt) {
    While([&](QDialog& window) {
        auto& box = Find<QLineEdit>(window, "txt");
        Type(box, "7");
        Key(box, Qt::Key_F1);
        EXPECT_EQ(box.text(), "7");
    });
    form.ShowModal();
    EXPECT_EQ(form.keys, (std::vector<std::pair<int16_t, std::string>>{{'7', ""}, {kKeyF1, "7"}}));
}

struct TypingCase {
    const char* before;
    int selStart, selLength;
    QString typed;
    QString text;
    int caret;
};

TEST_F(FormWindowTest, TypingGoesInAtTheCaretOverTheSelectionWithinTheLimit) {
    const TypingCase cases[] = {
        {"208", 1, 2, "1", "21", 2},     // the selection is replaced
        {"208", 2, 0, "1", "2018", 3},   // inserted at the caret
        {"208", 2, 0, "12", "2018", 3},  // a fifth character does not go in
        {"208", 2, 0, "\b", "28", 1},    // backspace takes the character before the caret
        {"208", 1, 2, "\b", "2", 1},     // or the selection
        {"208", 0, 0, "\b", "208", 0},   // nothing before the caret: nothing happens
        {"年度", 1, 0, "x", "年x度", 2},  // carets count characters, not bytes
    };
    While([&](QDialog& window) {
        auto& box = Find<QLineEdit>(window, "txt");
        for (const TypingCase& c : cases) {
            // Code's change shows at the next turn of the event loop, before the person's next key.
            form.txt.SetText(c.before);
            QCoreApplication::processEvents();
            box.setSelection(c.selStart, c.selLength);
            if (c.selLength == 0) box.setCursorPosition(c.selStart);
            for (const QChar ch : c.typed) {
                if (ch == '\b') Key(box, Qt::Key_Backspace);
                else Type(box, ch);
            }
            EXPECT_EQ(box.text(), c.text) << c.typed.toStdString();
            EXPECT_EQ(form.txt.Text(), c.text.toStdString());
            EXPECT_EQ(box.cursorPosition(), c.caret) << c.typed.toStdString();
        }
    });
    form.ShowModal();
}

TEST_F(FormWindowTest, ClosingTheWindowIsTheCancelButtonAndThereIsNoCloseBox) {
    While([&](QDialog& window) {
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        window.close();
    });
    form.ShowModal();
    EXPECT_TRUE(form.cancelled);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(FormWindowTest, AnErrorOfAHandlerIsReportedAndTheWindowStays) {
    While([&](QDialog& window) {
        Click(Find<QPushButton>(window, "cmdFail"));
        EXPECT_TRUE(window.isVisible());
        Key(window, Qt::Key_Escape);
    });
    form.ShowModal();
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0].Description(), "坏了");
    EXPECT_TRUE(form.cancelled);
}

}  // namespace
}  // namespace torvane::testing
