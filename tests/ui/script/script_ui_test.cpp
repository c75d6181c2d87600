// The script backend: actions drive the controls, the transcript, malformed lines, the end of a script.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/automation/date_functions.h"
#include "platform/forms/form.h"
#include "platform/os/os.h"
#include "platform/services/message_service.h"
#include "suite/controls/grid.h"
#include "ui/script/action_line.h"
#include "ui/script/script_ui.h"

namespace torvane::ui {
namespace {

// A small form with one control of each kind: the box takes digits only and beeps at anything else, the
// scroll bar writes its value into the box, the ask button asks and tells the answer, F2 fails.
class SampleForm : public Form {
public:
    SampleForm() : Form("frmSample") {
        SetCaption("样例");
        AddControl(grid, "grid");
        grid.SetCols(2);
        grid.SetColumnKind(1, ZQGrid::kCellCheckBox);
        grid.SetRows(4);
        const char* codes[] = {"b2", "a1", "c3"};
        for (int32_t r = 2; r <= 4; ++r) {
            grid.SetCellText(r, 1, codes[r - 2]);
            grid.SetCellText(r, 2, std::string("name ") + codes[r - 2]);
        }
        grid.SetCellText(1, 1, "代码");
        grid.SetCellKind(1, 1, ZQGrid::kCellText);
        grid.SetCellText(1, 2, "名称");
        grid.CellClick = [this](int32_t, int32_t row, int32_t col) {
            if (row == 1) (void)grid.Sort(col, 2, grid.Rows(), ZQGrid::kSortAscending);
        };
        txt.SetMaxLength(4);
        txt.KeyPress = [](int16_t& key) {
            if (key >= 32 && (key < '0' || key > '9')) key = 0, Beep();
            if (key < 0) key = 0, Beep();
        };
        txt.Change = [this] { ++changes; };
        cmb.AddItem("RMB  人民币");
        cmb.SetItemData(0, 1);
        cmb.AddItem("USD  美元");
        cmb.SetItemData(1, 2);
        vs.SetRange(1990, 2100);
        vs.SetValue(2008);
        vs.Change = [this] { txt.SetText(std::to_string(vs.Value())); };
        dtp.SetMinDate(Date::FromCivil(2008, 2, 1));
        dtp.SetMaxDate(Date::FromCivil(2008, 2, 29));
        hidden.SetVisible(false);
        cmdAsk.Click = [] {
            bool flag = false;
            int16_t answer = 0;
            MessageService().AskQuestion("继续吗？\r", flag, answer);
            MessageService().ShowMessage("answer " + std::to_string(answer));
        };
        cmdDone.Click = [this] { Unload(); };
        SetCloseButton(cmdCancel);
        cmdCancel.Click = [this] {
            MessageService().ShowMessage("cancelled");
            Unload();
        };
    }

    suite::Grid grid;
    TextBox txt{*this, "txt"};
    ComboBox cmb{*this, "cmb"};
    VScrollBar vs{*this, "vs"};
    DatePicker dtp{*this, "dtp"};
    Label lbl{*this, "lbl"};
    CommandButton hidden{*this, "cmdHidden"};
    CommandButton cmdAsk{*this, "cmdAsk"};
    CommandButton cmdDone{*this, "cmdDone"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    int changes = 0;

protected:
    void OnKeyDown(int16_t& key, int16_t) override {
        if (key == kKeyF1) MessageService().ShowMessage("F1 pressed");
        if (key == kKeyF1 + 1) RaiseError(5, "F2 is broken");
    }
};

class ScriptUiTest : public ::testing::Test {
protected:
    void TearDown() override { SetUiBackend(nullptr); }

    // Runs the form with the script and gives the transcript.
    std::string Run(const std::string& script) {
        std::istringstream actions(script);
        std::ostringstream transcript;
        SetUiBackend(std::make_shared<ScriptUi>(actions, transcript));
        form.SetKeyPreview(true);
        form.ShowModal();
        SetUiBackend(nullptr);
        return transcript.str();
    }

    SampleForm form;
};

TEST_F(ScriptUiTest, ActionsDriveTheControlsAndTheTranscriptTellsWhatHappened) {
    const std::string transcript = Run(
        "# a comment line, then a blank one\n"
        "\n"
        "type txt 20a8    # the a is refused\n"
        "scroll vs up 2\n"
        "set cmb USD\n"
        "set dtp 2008-02-14\n"
        "tick a1\n"
        "tick-row 4\n"
        "header 1\n"
        "answer yes\n"
        "click cmdAsk\n"
        "click cmdAsk\n"
        "key F1\n"
        "show grid\n"
        "show txt\n"
        "show cmb\n"
        "show dtp\n"
        "show vs\n"
        "show cmdHidden\n"
        "show\n"
        "click cmdDone\n"
        "show txt\n");
    EXPECT_EQ(transcript,
              "dialog: 样例\n"
              "beep\n"
              "question: 继续吗？ -> yes\n"
              "message: answer -1\n"
              "question: 继续吗？ -> no\n"
              "message: answer 0\n"
              "message: F1 pressed\n"
              "state: grid visible 4 rows, current row 4\n"
              "state: grid 1: 代码 | 名称\n"
              "state: grid 2: [x] a1 | name a1\n"
              "state: grid 3: [ ] b2 | name b2\n"
              "state: grid 4: [x] c3 | name c3\n"
              "state: txt visible \"2010\"\n"
              "state: cmb visible selected 1 \"USD  美元\"\n"
              "state: cmb entry 0 \"RMB  人民币\" = 1\n"
              "state: cmb entry 1 \"USD  美元\" = 2\n"
              "state: dtp visible 2008-02-14 in 2008-02-01..2008-02-29\n"
              "state: vs visible 2010 in 1990..2100\n"
              "state: cmdHidden hidden \"\"\n"
              "state: form \"样例\" 4800x3600\n"
              "state: form shows txt cmb vs dtp lbl cmdAsk cmdDone cmdCancel grid\n"
              "closed: 样例\n");
    EXPECT_EQ(form.changes, 5);  // 2, 20, 208, 2009, 2010
}

// Without a translation installed the built-in texts are shown; the host installs its catalogues'.
TEST_F(ScriptUiTest, AMalformedLineIsReportedWithItsNumberAndSkipped) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"frob txt", "未知的动作 \"frob\""},
        {"tickk 001", "未知的动作 \"tickk\"；您是不是要用“tick”？"},
        {"click cmdNothing", "没有控件 \"cmdNothing\""},
        {"click txt", "txt 不是按钮"},
        {"type cmb 12", "cmb 不是文本框"},
        {"click cmdHidden", "cmdHidden 已隐藏"},
        {"set lbl x", "lbl 不是文本框、组合框或日期选择器"},
        {"set cmb EUR", "cmb 中没有以 \"EUR\" 开头的项"},
        {"set dtp 2008-02-30", "\"2008-02-30\" 不是日期（yyyy-mm-dd）"},
        {"select cmb 2", "cmb 没有第 2 项"},
        {"select cmb one", "\"one\" 不是数字"},
        {"scroll vs sideways", "滚动 vs 只能 up 或 down，不能 \"sideways\""},
        {"scroll vs up 0", "点击次数 0 无效"},
        {"tick zz", "没有代码为 \"zz\" 的行"},
        {"tick-row 1", "没有数据行 1"},
        {"move-to 5", "没有数据行 5"},
        {"header 3", "没有第 3 列"},
        {"key Fx", "\"Fx\" 不是按键"},
        {"answer maybe", "\"maybe\" 不是数字"},
        {"set txt", "用法：set CONTROL TEXT"},
        {"type txt \"12", "引号没有闭合"},
        {"key F2", "动作出错：5: F2 is broken"},
    };
    for (const auto& c : cases) {
        const std::string transcript = Run(std::string(c.line) + "\nshow txt\n");
        EXPECT_EQ(transcript, std::string("dialog: 样例\nerror: 1: ") + c.error +
                                  "\nstate: txt visible \"\"\nclosed: end of script\nmessage: cancelled\n")
            << c.line;
    }
}

TEST_F(ScriptUiTest, TheEndOfTheScriptClosesTheFormAsItsCloseButtonWould) {
    EXPECT_EQ(Run("set txt 123456\n"), "dialog: 样例\nclosed: end of script\nmessage: cancelled\n");
    EXPECT_EQ(form.txt.Text(), "1234");
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(ScriptUiTest, MessagesAndQuestionsWithoutAFormAreTranscribedToo) {
    std::istringstream actions;
    std::ostringstream transcript;
    ScriptUi ui(actions, transcript);
    ui.ShowMessage("第一行\r\n第二行");
    EXPECT_EQ(ui.AskQuestion("删除吗？", true), 0);
    ui.ReportError(ComError(13, "Type mismatch"));
    ui.ShowHelp("");
    EXPECT_EQ(transcript.str(),
              "message: 第一行\\n第二行\nquestion: 删除吗？ -> no\nerror: 13: 类型不匹配\nhelp\n");
}

TEST(ActionLine, WordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  set  txtYear\t2008 ", {"set", "txtYear", "2008"}},
        {"set cmb \"RMB  人民币\"", {"set", "cmb", "RMB  人民币"}},
        {"set txt \"say \"\"hi\"\" # not a comment\"", {"set", "txt", "say \"hi\" # not a comment"}},
        {"set txt \"\"", {"set", "txt", ""}},
        {"click cmdOK# done\r", {"click", "cmdOK"}},
        {"   # only a comment", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitActionLine(c.line), c.words) << c.line;
    EXPECT_THROW((void)SplitActionLine("set txt \"open"), ActionError);
}

}  // namespace
}  // namespace torvane::ui
