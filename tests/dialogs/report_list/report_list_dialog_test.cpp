// The report list dialog's modes, lists, period fields, key filters, scroll bars and sorting.
#include <gtest/gtest.h>

#include <string>

#include "dataservices/template_catalogue.h"
#include "platform/automation/date_functions.h"
#include "dialogs/report_list/report_list_fixture.h"

namespace torvane::testing {
namespace {

// The transcript of a script that only looks, then lets the end of the script close the dialog.
std::string Looked(const std::string& caption, const std::string& states) {
    // The last line names the end of the script as the cause, so a match also proves that no
    // action closed the dialog earlier.
    return "dialog: " + caption + "\n" + states + "closed: end of script\n";
}

TEST_F(ReportListTest, EachModeHasItsCaptionControlsAndHeight) {
    struct Case {
        const char* method;
        const char* caption;
        int height;
        const char* shown;
    };
    const std::string period = "lblCurrency cmbCurrency lblYear txtYear VSYear lblMonth txtMonth VSMonth lblDtp DTP";
    // The height goes with the controls: the two modes without a currency box are 4830 high, the
    // other four 5010.
    const Case cases[] = {
        {"CsFillData", "填写上报数据", 5010, "cmdOK cmdCancel PERIOD"},
        {"CsRevFormula", "修改上报报表模板", 4830, "cmdOK cmdCancel lblDtp DTP"},
        {"DelModult", "删除上报报表模板", 4830, "cmdDel cmdCancel cmdSelectAll cmdSelectNO lblDtp DTP"},
        {"ViewCsRpt", "查询某期上报报表", 5010, "cmdOK cmdCancel PERIOD"},
        {"RptCsInAudit", "上报报表 -- 表内审核", 5010, "cmdInAudit cmdCancel cmdSelectAll cmdSelectNO PERIOD"},
        {"RptCsCheckAll", "上报报表 -- 报前检查", 5010,
         "cmdCheck cmdCancel cmdSelectAll cmdSelectNO lblCurrency cmbCurrency lblCheck dtpCheck"},
    };
    for (const auto& c : cases) {
        std::string shown = c.shown;
        // PERIOD is a placeholder, six characters long, for the ten controls listed above. Modes
        // without it pass through unchanged.
        if (auto at = shown.find("PERIOD"); at != std::string::npos) shown.replace(at, 6, period);
        EXPECT_EQ(Run(c.method, "show\n"),
                  Looked(c.caption, "state: form \"" + std::string(c.caption) + "\" 8805x" + std::to_string(c.height) +
                                        "\nstate: form shows lblRptList ZQGrid " + shown + "\n"))
            << c.method;
        EXPECT_TRUE(result.IsNull() || result == Variant(true)) << c.method;
    }
}

TEST_F(ReportListTest, AnUnknownModeLeavesTheDialogAsLoaded) {
    // No control is hidden in this case, so the buttons of different modes appear side by side.
    EXPECT_EQ(RunMode("data", "show\n"),
              Looked("上报报表",
                     "state: form \"上报报表\" 8805x5010\n"
                     "state: form shows lblRptList ZQGrid cmdOK cmdDel cmdInAudit cmdCheck cmdCancel cmdSelectAll "
                     "cmdSelectNO lblCurrency cmbCurrency lblYear txtYear VSYear lblMonth txtMonth VSMonth lblDtp "
                     "DTP lblCheck dtpCheck\n"));
}

TEST_F(ReportListTest, TheGridListsTheTemplatesAndTheBoxTheCurrenciesButStarOnes) {
    UseStandardCatalogue();
    // Number and name are both a star here, and the entry is left out. The next currency shares
    // the number but has a name of its own, so it stays, with its ID 4.
    AddCurrency(3, "*", "*");
    AddCurrency(4, "*", "星");
    // The cycle numbers 1, 3, 6, 12 and 0 come out as words. A date shows its time only when it
    // has one, as that of 002 does.
    EXPECT_EQ(Run("CsFillData", "show ZQGrid\nshow cmbCurrency\n"),
              Looked("填写上报数据",
                     "state: ZQGrid visible 6 rows, current row 0\n"
                     "state: ZQGrid 1: 代码 | 报表名称 | 报表周期 | 修改日期\n"
                     "state: ZQGrid 2: [ ] 001 | 资产负债表 | 月报 | 2008-04-30\n"
                     "state: ZQGrid 3: [ ] 002 | 利润表 | 季报 | 2008-03-31 10:30:00\n"
                     "state: ZQGrid 4: [ ] 003 | 现金流量表 | 半年报 | 2008-04-30\n"
                     "state: ZQGrid 5: [ ] 004 | 年度汇总表 | 年报 | 2008-04-30\n"
                     "state: ZQGrid 6: [ ] 005 | 资金日报 | 日报 | 2008-04-30\n"
                     "state: cmbCurrency visible selected 0 \"RMB  人民币\"\n"
                     "state: cmbCurrency entry 0 \"RMB  人民币\" = 1\n"
                     "state: cmbCurrency entry 1 \"USD  美元\" = 2\n"
                     "state: cmbCurrency entry 2 \"*  星\" = 4\n"));
    // Column 1 carries a number beside its text: 1 for these templates, 2 for a deleted one in
    // view mode.
    for (int32_t row = 2; row <= 6; ++row) EXPECT_EQ(grid->CellNumber(row, 1), 1);
    EXPECT_EQ(grid->ColumnKind(1), ZQGrid::kCellCheckBox);
    EXPECT_FALSE(grid->ColumnReadOnly(1));
    EXPECT_TRUE(grid->ColumnReadOnly(2) && grid->ColumnReadOnly(3) && grid->ColumnReadOnly(4));
    // Column 1 gets a ninth of 7125, about 791.67, and column 4 a third, 2375.
    EXPECT_FLOAT_EQ(grid->ColumnWidth(1), 7125.0f / 9);
    EXPECT_FLOAT_EQ(grid->ColumnWidth(4), 7125.0f / 3);
    EXPECT_FALSE(Catalogue().bTemplateListEmpty);
}

TEST_F(ReportListTest, WithoutACurrencyOrATemplateTheGridHasOnlyItsHeader) {
    AddTemplate(11, "001", "资产负债表", 1);
    // The template is there, but the missing currency alone keeps the list empty.
    Run("CsFillData", "");
    EXPECT_EQ(grid->Rows(), 1);

    AddCurrency(1, "RMB", "人民币");
    groups->rows = MakeRows(groups->rows->FieldNames());
    // Both buttons must cope with a grid that has no row below the header.
    Run("DelModult", "click cmdSelectAll\nclick cmdSelectNO\n");
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_TRUE(Catalogue().bTemplateListEmpty);
}

TEST_F(ReportListTest, ViewModeAppendsTheDeletedTemplates) {
    AddCurrency(1, "RMB", "人民币");
    AddDeletedTemplate("007", "旧资产表", 1);
    AddDeletedTemplate("008", "旧利润表", 3);
    const std::string deletedRows =
        "state: ZQGrid 2: [ ] 007 | 旧资产表 | 月报 | 已删除模板\n"
        "state: ZQGrid 3: [ ] 008 | 旧利润表 | 季报 | 已删除模板\n";
    EXPECT_EQ(Run("ViewCsRpt", "show ZQGrid\n"),
              Looked("查询某期上报报表", "state: ZQGrid visible 3 rows, current row 0\n"
                                         "state: ZQGrid 1: 代码 | 报表名称 | 报表周期 | 修改日期\n" +
                                             deletedRows));
    EXPECT_EQ(grid->CellNumber(2, 1), 2);

    // Templates in use come first: 001 takes row 2 and the deleted ones move down to rows 3 and 4.
    AddTemplate(11, "001", "资产负债表", 1);
    Run("ViewCsRpt", "");
    EXPECT_EQ(Codes(), "001 007 008");
    EXPECT_EQ(grid->CellText(4, 4), "已删除模板");
    EXPECT_EQ(grid->RowData(4), 2);

    // The fake store still has both deleted templates, so their absence here comes from the mode
    // alone.
    Run("CsFillData", "");
    EXPECT_EQ(Codes(), "001");
}

TEST_F(ReportListTest, CheckAllAddsAllCurrenciesKeepsTheFirstAndChecksEveryRow) {
    UseStandardCatalogue();
    // The entry for all currencies goes last with the value 0, and the selection stays on entry 0.
    // The script clicks nothing, so the checks on the rows come from opening the dialog in this
    // mode.
    EXPECT_EQ(Run("RptCsCheckAll", "show cmbCurrency\n"),
              Looked("上报报表 -- 报前检查", "state: cmbCurrency visible selected 0 \"RMB  人民币\"\n"
                                             "state: cmbCurrency entry 0 \"RMB  人民币\" = 1\n"
                                             "state: cmbCurrency entry 1 \"USD  美元\" = 2\n"
                                             "state: cmbCurrency entry 2 \"所有币别\" = 0\n"));
    EXPECT_EQ(CheckedRows(), "2 3 4 5 6");
}

TEST_F(ReportListTest, SelectAllAndClearAll) {
    UseStandardCatalogue();
    Run("DelModult", "click cmdSelectAll\n");
    EXPECT_EQ(CheckedRows(), "2 3 4 5 6");
    // This run opens a new dialog with a new grid, so the checks of the first run do not carry
    // over.
    Run("DelModult", "click cmdSelectAll\ntick-row 3\nclick cmdSelectNO\n");
    EXPECT_EQ(CheckedRows(), "");
}

TEST_F(ReportListTest, TheDayPickerFollowsTheYearAndMonth) {
    UseStandardCatalogue();
    struct Case {
        const char* script;
        const char* picker;
    };
    // The clock says 20 May 2008, which gives the first case. Going to an earlier month lands on
    // its last day, not on the 20th: 29 February in the leap year 2008, 28 February in 2009. Month
    // 13 or year 1.5 widens the range to 1900..9999 and leaves the day alone, while an empty month
    // keeps the former range even when the year changes afterwards.
    const Case cases[] = {
        {"", "2008-05-20 in 2008-05-01..2008-05-31"},
        {"set txtMonth 2\n", "2008-02-29 in 2008-02-01..2008-02-29"},
        {"set txtYear 2009\nset txtMonth 2\n", "2009-02-28 in 2009-02-01..2009-02-28"},
        {"set txtMonth 13\n", "2008-05-20 in 1900-01-01..9999-12-31"},
        {"set txtMonth \"\"\nset txtYear 2010\n", "2008-05-20 in 2008-05-01..2008-05-31"},
        {"set txtYear 1.5\n", "2008-05-20 in 1900-01-01..9999-12-31"},
        {"scroll VSMonth down\n", "2008-04-30 in 2008-04-01..2008-04-30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run("CsFillData", std::string(c.script) + "show DTP\n"),
                  Looked("填写上报数据", "state: DTP visible " + std::string(c.picker) + "\n"))
            << c.script;
}

TEST_F(ReportListTest, TheYearAndMonthBoxesTakeDigitsAndDotsOnly) {
    struct Case {
        const char* typed;
        const char* text;
        int beeps;
    };
    // Each refused character costs one beep, also 中 with its several bytes. A fifth digit is
    // dropped without a beep. Backspace passes the filter: 12 shrinks to 1, and the 3 makes it 13.
    const Case cases[] = {
        {"12a", "12", 1}, {"1-2", "12", 1}, {"1中2", "12", 1}, {"1.5", "1.5", 0},
        {"12345", "1234", 0}, {"12\b3", "13", 0}, {"  ", "", 2},
    };
    for (const auto& c : cases) {
        std::string beeps;
        for (int i = 0; i < c.beeps; ++i) beeps += "beep\n";
        // The year box opens with the clock's year in it, so it is emptied before the typing
        // starts.
        EXPECT_EQ(Run("CsFillData", "set txtYear \"\"\ntype txtYear \"" + std::string(c.typed) + "\"\nshow txtYear\n"),
                  Looked("填写上报数据", beeps + "state: txtYear visible \"" + c.text + "\"\n"))
            << c.typed;
    }
    // The month box is not emptied here: the 1 lands behind the 5 that came from the clock, and
    // the x is refused.
    EXPECT_EQ(Run("CsFillData", "type txtMonth 1x\nshow txtMonth\n"),
              Looked("填写上报数据", "beep\nstate: txtMonth visible \"51\"\n"));
}

TEST_F(ReportListTest, AScrollBarClickReplacesTypedTextByItsOwnValue) {
    // The bar still stands at 2008 while the box says 1999, so one step up gives 2009 and not
    // 2000. Twenty steps up from month 5 stop at 12.
    EXPECT_EQ(Run("CsFillData", "set txtYear \"\"\ntype txtYear 1999\nscroll VSYear up\nshow txtYear\nshow VSYear\n"
                                "scroll VSMonth up 20\nshow txtMonth\n"),
              Looked("填写上报数据", "state: txtYear visible \"2009\"\n"
                                     "state: VSYear visible 2009 in 1990..2100\n"
                                     "state: txtMonth visible \"12\"\n"));
}

TEST_F(ReportListTest, AHeaderClickSortsAndTheNextOneSortsTheOtherWay) {
    UseStandardCatalogue();
    struct Case {
        const char* clicks;
        const char* codes;
    };
    // Column 3 sorts by the word shown, not by the cycle number, which would give 005 001 002 003
    // 004. A click on column 4 changes nothing: 002 has the earliest date and yet keeps its place.
    const Case cases[] = {
        {"header 2\n", "002 004 003 001 005"},
        {"header 2\nheader 2\n", "005 001 003 004 002"},
        {"header 1\n", "005 004 003 002 001"},  // sorted already: the first click sorts down
        {"header 3\n", "003 002 004 005 001"},
        {"header 4\n", "001 002 003 004 005"},
        {"move-to 4\n", "001 002 003 004 005"},
    };
    for (const auto& c : cases) {
        // Each case opens a new dialog, so no sort direction is left over from the case before.
        Run("CsFillData", c.clicks);
        EXPECT_EQ(Codes(), c.codes) << c.clicks;
    }
}

TEST_F(ReportListTest, SortedRowsStillLeadToTheirTemplates) {
    UseStandardCatalogue();
    SetTemplateContent("content of a template");
    // The sort moves 001 to row 5, and the lookup must still ask for its ID, 11. Year, month and
    // currency in the view text are those the dialog opened with.
    Run("CsFillData", "header 2\ntick 001\nclick cmdOK\n");
    EXPECT_EQ(viewInfo, "上报报表数据：资产负债表,2008年5期,币别：RMB");
    EXPECT_EQ(CallsTo("RptSampleInfo", "GetDetail").at(0).args[1], Variant(" FRptGroupID=11"));
}

TEST_F(ReportListTest, OnlyTheOpeningModesKeepASingleChoice) {
    UseStandardCatalogue();
    struct Case {
        const char* method;
        const char* checked;
    };
    const Case cases[] = {
        {"CsFillData", "5"},   {"CsRevFormula", "5"}, {"ViewCsRpt", "5"},
        {"DelModult", "3 5"}, {"RptCsInAudit", "3 5"},
    };
    for (const auto& c : cases) {
        // Where one choice is kept, the later tick on row 5 takes away the one on row 3. Deletion
        // and audit keep both.
        Run(c.method, "tick-row 3\ntick-row 5\n");
        EXPECT_EQ(CheckedRows(), c.checked) << c.method;
    }
}

TEST_F(ReportListTest, F1AsksTheHelpEachTimeAndOtherKeysDoNothing) {
    Run("CsFillData", "key F1\nkey 13\nkey F2\nkey F1\n");
    const auto calls = CallTexts("ClsCHMHelp");
    EXPECT_EQ(calls, std::vector<std::string>(2, "ClsCHMHelp.ShowHELP(Long 0, Integer 0, String \"\", Long 0, String \"\", Long 0)"));
    // Two presses make two calls on one help object, which is created once and used again.
    EXPECT_EQ(help->created, 1);
}

TEST_F(ReportListTest, ASetUpErrorIsShownAndTheDialogStillOpens) {
    UseStandardCatalogue();
    // The year box already has its 2101 when the error comes, but the grid gets none of the five
    // templates.
    SetClockForTests(Date::FromCivil(2101, 1, 1));  // beyond the year scroll bar
    // The message stands before the dialog line because the set-up runs before the dialog is
    // shown.
    EXPECT_EQ(Run("CsFillData", "show txtYear\n"),
              "message: 上报报表初始化错误！\ndialog: 填写上报数据\nstate: txtYear visible \"2101\"\n"
              "closed: end of script\n");
    EXPECT_EQ(grid->Rows(), 1);
}

TEST_F(ReportListTest, AnActivationErrorIsReportedAndTheDialogStaysOpen) {
    UseStandardCatalogue();
    // The error is raised from a session call, and its line comes before the dialog line. The
    // script still runs to its end, so the dialog did open.
    csWin->sysParam->Fail("GetCompanyNum", ComError(5, "no company"));
    EXPECT_EQ(Run("CsFillData", ""), "error: 5: no company\n" + Looked("填写上报数据", ""));
}

}  // namespace
}  // namespace torvane::testing
