// The report list dialog in a window, driven with QTest as a person would: the same outcomes as its scripted
// tests for the key cases, and what only a window shows (where the modes cut the dialog off, the title bar).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include "qt_fixture.h"
#include "ui/qt/help_window.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::testing {
namespace {

using Names = std::vector<std::string>;

struct ModeCase {
    const char* method;
    const char* caption;
    Names shown;
    bool shortened;
};

const Names kPeriodStrip = {"lblCurrency", "cmbCurrency", "lblYear", "txtYear", "VSYear",
                            "lblMonth",    "txtMonth",    "VSMonth", "lblDtp",  "DTP"};

Names Join(Names head, const Names& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class ReportListWindowTest : public QtDialogTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReportListWindowTest, EachModeShowsItsControlsAndCutsOffWhatItShortens) {
    const ModeCase& mode = GetParam();
    While([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle().toStdString(), mode.caption);
        EXPECT_EQ(VisibleWidgets(window), mode.shown);
        EXPECT_EQ(window.findChild<QWidget*>("ZQS"), nullptr);
        EXPECT_EQ(window.findChild<QWidget*>("ZQS12"), nullptr);
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "a fixed single border";
        EXPECT_EQ(window.width(), ui::Pixels(8805));
        const QRect grid = Find<QWidget>(window, "ZQGrid").geometry();
        EXPECT_LE(grid.bottom(), window.height());
        // Shortened, the title bar and the borders come off the outer height of 4830 twips: the window ends
        // a margin below the grid, and the day picker that stays visible lies below its edge.
        if (mode.shortened) {
            EXPECT_EQ(window.height(), ui::Pixels(4830 - 450) + 6);
            EXPECT_LT(grid.bottom(), window.height() - 4);
            EXPECT_GE(Find<QWidget>(window, "DTP").y(), window.height());
        } else {
            EXPECT_EQ(window.height(), ui::Pixels(5010));
            for (const std::string& name : mode.shown)
                EXPECT_LE(Find<QWidget>(window, name.c_str()).geometry().bottom(), window.height()) << name;
        }
    });
    (void)Run(mode.method);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReportListWindowTest,
    ::testing::Values(
        ModeCase{"CsFillData", "填写上报数据", Join({"lblRptList", "ZQGrid", "cmdOK", "cmdCancel"}, kPeriodStrip), false},
        ModeCase{"CsRevFormula", "修改上报报表模板", {"lblRptList", "ZQGrid", "cmdOK", "cmdCancel", "lblDtp", "DTP"}, true},
        ModeCase{"DelModult", "删除上报报表模板",
                 {"lblRptList", "ZQGrid", "cmdDel", "cmdCancel", "cmdSelectAll", "cmdSelectNO", "lblDtp", "DTP"}, true},
        ModeCase{"ViewCsRpt", "查询某期上报报表", Join({"lblRptList", "ZQGrid", "cmdOK", "cmdCancel"}, kPeriodStrip), false},
        ModeCase{"RptCsInAudit", "上报报表 -- 表内审核",
                 Join({"lblRptList", "ZQGrid", "cmdInAudit", "cmdCancel", "cmdSelectAll", "cmdSelectNO"}, kPeriodStrip),
                 false},
        ModeCase{"RptCsCheckAll", "上报报表 -- 报前检查",
                 {"lblRptList", "ZQGrid", "cmdCheck", "cmdCancel", "cmdSelectAll", "cmdSelectNO", "lblCurrency",
                  "cmbCurrency", "lblCheck", "dtpCheck"},
                 false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.method); });

class ReportListTest : public QtDialogTest {};

// As the scripted scenario that fills April's balance sheet in US dollars.
TEST_F(ReportListTest, FillingAMonthlyReportOpensItForThePeriodTypedAndTheCurrencyChosen) {
    While([&](QDialog& window) {
        auto& month = Find<QLineEdit>(window, "txtMonth");
        month.selectAll();
        Type(month, "4");
        auto& day = Find<QDateEdit>(window, "DTP");
        EXPECT_EQ(day.minimumDate(), QDate(2008, 4, 1));
        EXPECT_EQ(day.maximumDate(), QDate(2008, 4, 30));
        EXPECT_EQ(day.text(), "30");
        Key(Find<QComboBox>(window, "cmbCurrency"), Qt::Key_Down);
        EXPECT_EQ(Find<QComboBox>(window, "cmbCurrency").currentText(), "USD  美元");
        ClickCell(Find<QTableView>(window, "ZQGrid"), 2, 1);
        Click(Find<QPushButton>(window, "cmdOK"));
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(Run("CsFillData"), Variant("模板内容"));
    EXPECT_EQ(viewInfo, "上报报表数据：资产负债表,2008年4期,币别：USD");
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ReportListTest, CheckAllTicksEveryRowAndOffersAllCurrenciesLast) {
    While([&](QDialog& window) {
        auto& currency = Find<QComboBox>(window, "cmbCurrency");
        ASSERT_EQ(currency.count(), 3);
        EXPECT_EQ(currency.currentIndex(), 0);
        EXPECT_EQ(currency.itemText(2), "所有币别");
        EXPECT_EQ(currency.itemData(1).toInt(), 2);
        EXPECT_EQ(currency.itemData(2).toInt(), 0);
        auto& table = Find<QTableView>(window, "ZQGrid");
        EXPECT_EQ(ShownRows(table), (Names{"[x] 001 资产负债表", "[x] 002 利润表", "[x] 003 现金流量表",
                                           "[x] 004 年度汇总表", "[x] 005 资金日报"}));
        EXPECT_EQ(table.model()->headerData(1, Qt::Horizontal).toString(), "报表名称");
        EXPECT_EQ(Find<QDateEdit>(window, "dtpCheck").text(), "2008-05-20");
        Click(Find<QPushButton>(window, "cmdSelectNO"));
        EXPECT_EQ(ShownRows(table).front(), "[ ] 001 资产负债表");
        Click(Find<QPushButton>(window, "cmdCancel"));
    });
    EXPECT_EQ(Run("RptCsCheckAll"), Variant(true));
}

// In the modes that open one report a tick leaves the row that the person leaves; elsewhere ticks add up.
TEST_F(ReportListTest, TicksFollowTheModeAndAHeaderClickSortsTheRows) {
    While([&](QDialog& window) {
        auto& table = Find<QTableView>(window, "ZQGrid");
        ClickCell(table, 3, 1);
        ClickCell(table, 5, 2);
        ClickCell(table, 5, 1);
        EXPECT_EQ(ShownRows(table), (Names{"[ ] 001 资产负债表", "[ ] 002 利润表", "[ ] 003 现金流量表",
                                           "[x] 004 年度汇总表", "[ ] 005 资金日报"}));
    });
    (void)Run("CsFillData");
    While([&](QDialog& window) {
        auto& table = Find<QTableView>(window, "ZQGrid");
        ClickCell(table, 3, 1);
        ClickCell(table, 5, 1);
        ClickHeader(table, 2);
        EXPECT_EQ(ShownRows(table), (Names{"[x] 002 利润表", "[x] 004 年度汇总表", "[ ] 003 现金流量表",
                                           "[ ] 001 资产负债表", "[ ] 005 资金日报"}));
        ClickHeader(table, 4);  // the date column does not sort
        EXPECT_EQ(ShownRows(table).front(), "[x] 002 利润表");
    });
    (void)Run("DelModult");
    EXPECT_TRUE(CallsTo("RptGroupUpdate").empty());
}

// As the scripted scenario of the period fields: the year box refuses a letter with a beep and keeps four
// characters; the scroll bar goes on from its own value; the day picker follows the month.
TEST_F(ReportListTest, ThePeriodFieldsFilterKeysAndFollowTheScrollBars) {
    While([&](QDialog& window) {
        auto& year = Find<QLineEdit>(window, "txtYear");
        Type(year, "a");
        EXPECT_EQ(year.text(), "2008");
        EXPECT_EQ(ui->beeps, 1);
        year.selectAll();
        Type(year, "19999");
        EXPECT_EQ(year.text(), "1999");
        Type(year, "年");
        EXPECT_EQ(ui->beeps, 2);
        Key(year, Qt::Key_Backspace);
        Type(year, ".");
        EXPECT_EQ(year.text(), "199.");
        auto& bar = Find<QScrollBar>(window, "VSYear");
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, 1));
        EXPECT_EQ(year.text(), "2009");
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, bar.height() - 2));
        EXPECT_EQ(year.text(), "2008");
        auto& month = Find<QLineEdit>(window, "txtMonth");
        month.selectAll();
        Type(month, "2");
        EXPECT_EQ(Find<QDateEdit>(window, "DTP").maximumDate(), QDate(2008, 2, 29));
        Click(Find<QPushButton>(window, "cmdCancel"));
    });
    EXPECT_TRUE(Run("CsFillData").IsNull());
}

// F1 opens the help on every press wherever the focus is, and the key goes on to the control; the report
// list has no cancel button, so Esc does nothing, while closing the window closes it as its close button.
TEST_F(ReportListTest, F1OpensTheHelpEscDoesNothingAndClosingTheWindowCancels) {
    While([&](QDialog& window) {
        auto& year = Find<QLineEdit>(window, "txtYear");
        Key(year, Qt::Key_F1);
        Key(Find<QTableView>(window, "ZQGrid"), Qt::Key_F1);
        EXPECT_EQ(ui->helps, 2);
        const auto* help = window.findChild<ui::HelpWindow*>("help");
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->Text().contains("勾选报表"));
        EXPECT_EQ(year.text(), "2008");
        Key(year, Qt::Key_Escape);
        Key(year, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(Run("CsFillData").IsNull());
}

}  // namespace
}  // namespace torvane::testing
