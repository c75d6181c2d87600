// The Qt backend's own face: messages, questions and errors as message boxes with the translated title,
// answered by their buttons; the screen-wide pointer as the application's override cursor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest/QTest>

#include "qt_fixture.h"

namespace torvane::testing {
namespace {

class QtUiTest : public QtDialogTest {
protected:
    QtUiTest() {
        RegisterFake<FakeLangInfo>(progid::kLangInfo)->language = "EN";
        RegisterFake<FakeResLoader>(progid::kResLoader)->translations["上报报表"] = "Submission reports";
    }

    // Runs show while the person reads the box that comes up and answers it with answer.
    void Answer(const std::function<void()>& show, std::optional<QMessageBox::StandardButton> answer = std::nullopt) {
        While([&, answer](QDialog& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            detail = box->informativeText().toStdString();
            if (answer) Click(*box->button(*answer));
            else QTest::keyClick(box, Qt::Key_Escape);
        });
        show();
    }

    std::string title, text, detail;
};

TEST_F(QtUiTest, AMessageAndAnErrorShowInBoxesWithTheTranslatedTitle) {
    Answer([] { QtBackend()->ShowMessage("请选择要打开的上报报表！"); }, QMessageBox::Ok);
    EXPECT_EQ(title, "Submission reports");
    EXPECT_EQ(text, "请选择要打开的上报报表！");
    Answer([] { QtBackend()->ReportError(ComError(13, "类型不匹配", "Torvane.CsRpt")); }, QMessageBox::Ok);
    EXPECT_EQ(title, "Submission reports");
    EXPECT_EQ(text, "类型不匹配");
    EXPECT_EQ(detail, "#13  Torvane.CsRpt");
}

struct QuestionCase {
    bool flag;
    std::optional<QMessageBox::StandardButton> answer;  // nothing: Esc
    int16_t expected;
};

// Yes is -1, no is 0; Esc gives the safe answer, which the flag names.
TEST_F(QtUiTest, AQuestionIsAnsweredByItsButtonsAndEscGivesTheSafeAnswer) {
    const QuestionCase cases[] = {
        {false, QMessageBox::Yes, -1}, {false, QMessageBox::No, 0}, {false, std::nullopt, 0},
        {true, QMessageBox::No, 0},    {true, std::nullopt, -1},
    };
    for (const QuestionCase& c : cases) {
        int16_t answer = 1;
        Answer([&] { answer = QtBackend()->AskQuestion("您真的要删除所选上报报表的当期数据吗？\r", c.flag); }, c.answer);
        EXPECT_EQ(answer, c.expected) << c.flag << " " << c.answer.has_value();
        EXPECT_EQ(text, "您真的要删除所选上报报表的当期数据吗？");
        EXPECT_EQ(title, "Submission reports");
    }
}

TEST_F(QtUiTest, TheHourglassIsTheOverrideCursorUntilThePointerIsTheDefaultAgain) {
    QtBackend()->SetScreenPointer(11);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QtBackend()->SetScreenPointer(11);
    QtBackend()->SetScreenPointer(0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace torvane::testing
