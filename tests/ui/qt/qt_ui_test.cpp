// The Qt backend's own face: messages, questions and errors as message boxes with the translated title,
// answered by their buttons; the screen-wide pointer as the application's override cursor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QtTest/QTest>

#include "localisation/resource_strings.h"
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

// A message longer than the screen (a relation check that lists dozens of problems) scrolls inside its box,
// whose OK button stays in view; the box can be neither resized nor maximised.
TEST_F(QtUiTest, ALongMessageScrollsInsideABoxThatFitsTheScreen) {
    QString lines;
    for (int i = 1; i <= 80; ++i) lines += QStringLiteral("利润表引用的资产合计应与资产负债表一致（单位 01，币别 RMB）：第 %1 行\n").arg(i);
    While([&](QDialog& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        EXPECT_NE(box->findChild<QScrollArea*>(QStringLiteral("messageScroll")), nullptr);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::CustomizeWindowHint));
        Click(*ok);
    });
    QtBackend()->ShowMessage(lines.toStdString());

    // A short message keeps the plain box.
    While([&](QDialog& window) {
        EXPECT_EQ(window.findChild<QScrollArea*>(QStringLiteral("messageScroll")), nullptr);
        Click(*qobject_cast<QMessageBox*>(&window)->button(QMessageBox::Ok));
    });
    QtBackend()->ShowMessage("请选择要打开的上报报表！");
}

// Qt's own texts, the buttons of a box and the calendar's names, follow the session's language.
TEST_F(QtUiTest, QtsOwnTextsAreInTheSessionsLanguage) {
    const struct {
        const char* language;
        const char* yes;
        const char* no;
        const char* may;
    } cases[] = {{"CHS", "是", "否", "五月"}, {"CHT", "是", "否", "5月"}, {"EN", "Yes", "No", "May"}};
    for (const auto& c : cases) {
        RegisterFake<FakeLangInfo>(progid::kLangInfo)->language = c.language;
        ResetLocalisation();
        std::string yes, no;
        While([&](QDialog& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            ASSERT_NE(box, nullptr);
            yes = box->button(QMessageBox::Yes)->text().toStdString();
            no = box->button(QMessageBox::No)->text().toStdString();
            Click(*box->button(QMessageBox::No));
        });
        (void)QtBackend()->AskQuestion("您真的要删除所选的上报报表模板吗？", false);
        EXPECT_NE(yes.find(c.yes), std::string::npos) << c.language << ": " << yes;
        EXPECT_NE(no.find(c.no), std::string::npos) << c.language << ": " << no;
        EXPECT_EQ(QLocale().monthName(5).toStdString(), c.may) << c.language;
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
