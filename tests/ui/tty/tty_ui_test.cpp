// The terminal backend: the dialog as drawn, actions at the prompt, questions, control characters, wide text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/forms/form.h"
#include "platform/services/message_service.h"
#include "suite/controls/grid.h"
#include "ui/tty/form_drawing.h"
#include "ui/tty/text_width.h"
#include "ui/tty/tty_ui.h"

namespace torvane::ui {
namespace {

// A dialog laid out as the report list is: a label over the grid, a button, a labelled combo box and text
// box, a hidden field, and a field below the bottom edge of the form, which no person sees.
class SampleForm : public Form {
public:
    SampleForm() : Form("frmSample") {
        SetCaption("填写上报数据");
        SetHeight(3000);
        title.Move(100, 100, 1000, 200);
        title.SetCaption("报表类别：");
        AddControl(grid, "ZQGrid");
        grid.Move(100, 400, 5000, 1500);
        grid.SetCols(3);
        grid.SetColumnKind(1, ZQGrid::kCellCheckBox);
        grid.SetRows(3);
        grid.SetCellKind(1, 1, ZQGrid::kCellText);
        const char* header[] = {"代码", "报表名称", "报表周期"};
        for (int32_t c = 1; c <= 3; ++c) grid.SetCellText(1, c, header[c - 1]);
        grid.SetCellText(2, 1, "M01");
        grid.SetCellText(2, 2, "资产负债表");
        grid.SetCellText(2, 3, "月报");
        grid.SetCellText(3, 1, "Q01");
        grid.SetCellText(3, 2, "Profit");
        grid.SetCellText(3, 3, "季报");
        cmdOK.Move(5200, 400, 1000, 300);
        cmdOK.SetCaption("打开(&O)");
        cmdOK.Click = [this] {
            grid.EndEdit();
            MessageService().ShowMessage(grid.CellCheck(2) ? "opened M01" : "请选择要打开的上报报表！");
            if (grid.CellCheck(2)) Unload();
        };
        cmdAsk.Move(5200, 800, 1000, 300);
        cmdAsk.SetCaption("Ask");
        cmdAsk.Click = [] {
            bool flag = false;
            int16_t answer = 0;
            MessageService().AskQuestion("删除吗？\r", flag, answer);
            MessageService().ShowMessage("answer " + std::to_string(answer));
        };
        cmdCancel.Move(5200, 1200, 1000, 300);
        cmdCancel.SetCaption("关闭(&C)");
        SetCloseButton(cmdCancel);
        cmdCancel.Click = [this] { Unload(); };
        lblCurrency.Move(100, 2000, 500, 200);
        lblCurrency.SetCaption("币别：");
        cmbCurrency.Move(700, 2000, 1500, 300);
        cmbCurrency.AddItem("RMB  人民币");
        cmbCurrency.AddItem("USD  美元");
        cmbCurrency.SetListIndex(0);
        lblYear.Move(2300, 2000, 500, 200);
        lblYear.SetCaption("年度：");
        txtYear.Move(2900, 2000, 600, 300);
        txtYear.SetText("2008");
        hidden.Move(3600, 2000, 600, 300);
        hidden.SetVisible(false);
        below.Move(100, 2700, 600, 300);
    }

    Label title{*this, "lblRptList"};
    suite::Grid grid;
    CommandButton cmdOK{*this, "cmdOK"};
    CommandButton cmdAsk{*this, "cmdAsk"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    Label lblCurrency{*this, "lblCurrency"};
    ComboBox cmbCurrency{*this, "cmbCurrency"};
    Label lblYear{*this, "lblYear"};
    TextBox txtYear{*this, "txtYear"};
    TextBox hidden{*this, "txtHidden"};
    TextBox below{*this, "txtBelow"};
};

// Shows the form with the terminal backend reading the input; what the terminal printed.
std::string ShowAtTerminal(Form& form, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    SetUiBackend(std::make_shared<TtyUi>(in, out));
    form.ShowModal();
    SetUiBackend(nullptr);
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TtyUiTest, TheDialogIsDrawnAsAPersonSeesIt) {
    SampleForm form;
    form.grid.SetCellCheck(3, true);
    EXPECT_EQ(DrawForm(form), (std::vector<std::string>{
                                  "== 填写上报数据 ==",
                                  "  报表类别：",
                                  "    row | 代码    | 报表名称   | 报表周期",
                                  "    2   | [ ] M01 | 资产负债表 | 月报",
                                  "    3   | [x] Q01 | Profit     | 季报",
                                  "  币别：     cmbCurrency = \"RMB  人民币\" [0: RMB  人民币, 1: USD  美元]",
                                  "  年度：     txtYear = \"2008\"",
                                  "  buttons: [cmdOK 打开(O)] [cmdAsk Ask] [cmdCancel 关闭(C)]",
                              }));
}

TEST(TtyUiTest, ThePersonTypesActionsAtThePromptAndSeesTheDialogAgain) {
    SampleForm form;
    const std::string text = ShowAtTerminal(form, "click cmdOK\nbogus\ntick-row 9\nhelp\ntick M01\nclick cmdOK\n");
    EXPECT_NE(text.find("> message: 请选择要打开的上报报表！"), std::string::npos);
    EXPECT_NE(text.find("error: 未知的动作 \"bogus\"（help 列出所有动作）"), std::string::npos);
    EXPECT_NE(text.find("error: 没有数据行 9"), std::string::npos);
    EXPECT_NE(text.find("  tick CODE | untick CODE"), std::string::npos);
    EXPECT_NE(text.find("  > 2   | [x] M01 | 资产负债表 | 月报"), std::string::npos) << "drawn again after the tick";
    EXPECT_NE(text.find("message: opened M01\nclosed: 填写上报数据\n"), std::string::npos);
    EXPECT_FALSE(form.IsShown());
}

TEST(TtyUiTest, AQuestionWaitsForYesOrNo) {
    SampleForm form;
    const std::string text = ShowAtTerminal(form, "click cmdAsk\nmaybe\nyes\nanswer no\nclick cmdAsk\nclose\n");
    const auto lines = Lines(text);
    EXPECT_NE(text.find("question: 删除吗？ [yes/no] 请回答 yes 或 no\n"), std::string::npos);
    EXPECT_NE(text.find("message: answer -1"), std::string::npos);
    EXPECT_NE(text.find("question: 删除吗？ -> no\nmessage: answer 0"), std::string::npos) << "a queued answer is taken";
    EXPECT_EQ(lines.back(), "> closed: 填写上报数据");
}

TEST(TtyUiTest, ControlCharactersOfATextReachTheTerminalOnlyAsMarks) {
    std::istringstream in;
    std::ostringstream out;
    TtyUi ui(in, out);
    ui.ShowMessage("报表\x1b]0;x\x07 \xc2\x9b" "2J" "\x7f");
    EXPECT_EQ(out.str(), "message: 报表^[]0;x^G \xEF\xBF\xBD" "2J^?\n");
}

// A message or an error of several lines prints as lines, each under the first; a code is found in any
// letter case.
TEST(TtyUiTest, AMessageOfSeveralLinesPrintsAsLinesAndACodeIsFoundInAnyCase) {
    std::istringstream in;
    std::ostringstream out;
    TtyUi ui(in, out);
    ui.ShowMessage("报表间关系检查发现 2 项问题：\r\n利润表：缺少报表 M01 的数据。\n资产负债表：不成立。");
    ui.ReportError(ComError(5, "第一行\n第二行"));
    EXPECT_EQ(out.str(), "message: 报表间关系检查发现 2 项问题：\n"
                         "         利润表：缺少报表 M01 的数据。\n"
                         "         资产负债表：不成立。\n"
                         "error: 第一行\n"
                         "       第二行\n");

    SampleForm form;
    const std::string text = ShowAtTerminal(form, "tick m01\nclick cmdOK\n");
    EXPECT_NE(text.find("message: opened M01"), std::string::npos) << text;
}

TEST(TtyUiTest, TheEndOfInputClosesTheDialog) {
    SampleForm form;
    const std::string text = ShowAtTerminal(form, "");
    EXPECT_FALSE(form.IsShown());
    EXPECT_NE(text.find("closed: end of input"), std::string::npos);
}

TEST(TtyUiTest, WideCharactersTakeTwoColumns) {
    struct Case {
        std::string text;
        size_t width;
    };
    const Case cases[] = {{"", 0}, {"M01", 3}, {"资产负债表", 10}, {"ＲＭＢ", 6}, {"e\xcc\x81", 1}, {"한국", 4}, {"\xff", 1}};
    for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
    EXPECT_EQ(PadToWidth("报表", 6), "报表  ");
    EXPECT_EQ(WithoutAccessKey("打开(&O)"), "打开(O)");
    EXPECT_EQ(WithoutAccessKey("R&&D"), "R&D");
}

}  // namespace
}  // namespace torvane::ui
