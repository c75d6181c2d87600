// The period deletion dialog's load, fields, keys, refreshes, ticks and sorting, against fakes and the real grid.
#include <gtest/gtest.h>

#include "period_deletion_fixture.h"
#include "platform/forms/form.h"

namespace torvane::testing {
namespace {

using Refresh = std::vector<Variant>;

TEST_F(PeriodDeletionTest, LoadListsTodaysPeriodOnceInTheFirstCurrency) {
    dialog->Load();
    EXPECT_EQ(Refreshes(), (std::vector<Refresh>{{2008, 5, D(2008, 5, 15), 1}}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"[ ] M07 资产负债表 月报", "[ ] Q08 利润表 季报", "[ ] D09 现金日报 日报"}));
    EXPECT_EQ(dialog->ZQGrid->CellText(2, 4), "2008-03-01");
    EXPECT_EQ(dialog->ZQGrid->CellText(1, 2), "报表名称");
    ASSERT_EQ(dialog->cmbCurrency.ListCount(), 2);
    EXPECT_EQ(dialog->cmbCurrency.List(1), "USD  美元");
    EXPECT_EQ(dialog->cmbCurrency.ItemData(1), 2);
    EXPECT_EQ(dialog->cmbCurrency.ListIndex(), 0);
    EXPECT_EQ(dialog->txtYear.Text(), "2008");
    EXPECT_EQ(dialog->txtMonth.Text(), "5");
    EXPECT_EQ(dialog->VSYear.Value(), 2008);
    EXPECT_EQ(dialog->VSMonth.Value(), 5);
    // Confined to the month, but showing today: the set-up sets the day after the month.
    EXPECT_EQ(dialog->DTP.Value(), D(2008, 5, 15));
    EXPECT_EQ(dialog->DTP.MinDate(), D(2008, 5, 1));
    EXPECT_EQ(dialog->DTP.MaxDate(), D(2008, 5, 31));
    EXPECT_TRUE(dialog->KeyPreview());
    EXPECT_EQ(dialog->Caption(), "删除上报报表");
}

TEST_F(PeriodDeletionTest, EachChangeRefreshesOnceFromActivationOn) {
    dialog->Load();
    dialog->txtYear.SetText("2009");
    EXPECT_EQ(Refreshes().size(), 1u);
    EXPECT_EQ(dialog->DTP.Value(), D(2009, 5, 1));  // the day still follows the year

    Show([&] {
        EXPECT_EQ(dialog->FormCompanyNum, "01");
        dialog->txtYear.SetText("2010");
        dialog->txtMonth.SetText("2");
        dialog->cmbCurrency.UserSelect(1);
        dialog->DTP.UserSetValue(D(2010, 2, 14));
        EXPECT_EQ(dialog->SelectedCurrencyNumber(), "USD");
        EXPECT_EQ(dialog->SelectedCurrencyID(), 2);
    });
    EXPECT_EQ(Refreshes(), (std::vector<Refresh>{{2008, 5, D(2008, 5, 15), 1},
                                                 {2010, 5, D(2010, 5, 1), 1},
                                                 {2010, 2, D(2010, 2, 1), 1},
                                                 {2010, 2, D(2010, 2, 1), 2},
                                                 {2010, 2, D(2010, 2, 14), 2}}));
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(PeriodDeletionTest, TheDayPickerFollowsTheYearAndMonthTexts) {
    struct Case {
        const char* year;
        const char* month;
        Date min, max, value;
    };
    const Case cases[] = {
        {"2008", "2", D(2008, 2, 1), D(2008, 2, 29), D(2008, 2, 1)},
        {"2009", "12", D(2009, 12, 1), D(2009, 12, 31), D(2009, 12, 1)},
        // Texts that make no date confine the picker to January 1900.
        {"2008", "13", D(1900, 1, 1), D(1900, 1, 31), D(1900, 1, 1)},
        {"20.8", "3", D(1900, 1, 1), D(1900, 1, 31), D(1900, 1, 1)},
        // An empty text leaves the picker as the set-up left it.
        {"2008", "", D(2008, 5, 1), D(2008, 5, 31), D(2008, 5, 15)},
        {"", "3", D(2008, 5, 1), D(2008, 5, 31), D(2008, 5, 15)},
    };
    for (const auto& c : cases) {
        dialog = std::make_unique<FrmDelCsRpt>();
        dialog->Load();
        // An empty month goes in first, so that the change of the year finds it.
        const bool monthFirst = *c.month == '\0';
        if (monthFirst) dialog->txtMonth.SetText(c.month);
        dialog->txtYear.SetText(c.year);
        if (!monthFirst) dialog->txtMonth.SetText(c.month);
        EXPECT_EQ(dialog->DTP.MinDate(), c.min) << c.year << "-" << c.month;
        EXPECT_EQ(dialog->DTP.MaxDate(), c.max) << c.year << "-" << c.month;
        EXPECT_EQ(dialog->DTP.Value(), c.value) << c.year << "-" << c.month;
    }
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(PeriodDeletionTest, TheScrollBarsStopAtTheEndsOfTheirRanges) {
    Show([&] {
        dialog->VSYear.UserScroll(92);  // 2008 up to 2099, and one click more
        dialog->VSMonth.UserScroll(-5);
    });
    EXPECT_EQ(dialog->txtYear.Text(), "2099");
    EXPECT_EQ(dialog->VSYear.Value(), 2099);
    EXPECT_EQ(dialog->txtMonth.Text(), "1");
    // One refresh for each step that changed the text, none for the clicks at the ends.
    EXPECT_EQ(Refreshes().size(), 1u + 91u + 4u);
    EXPECT_EQ(Refreshes().back(), (Refresh{2099, 1, D(2099, 1, 1), 1}));
}

TEST_F(PeriodDeletionTest, TheYearAndMonthBoxesTakeDigitsPointAndControlKeys) {
    struct Case {
        char32_t typed;
        const char* text;  // the month box after the key, from "5"
        int beeps;
    };
    const Case cases[] = {
        {U'1', "51", 0}, {U'.', "5.", 0}, {U'\b', "", 0},  {U'a', "5", 1},
        {U'-', "5", 1},  {U'月', "5", 1}, {U'\r', "5", 0},
    };
    dialog->Load();
    for (const auto& c : cases) {
        for (TextBox* box : {&dialog->txtMonth, &dialog->txtYear}) {
            box->SetText("5");
            ui->beeps = 0;
            box->UserType(c.typed);
            EXPECT_EQ(box->Text(), c.text) << box->Name() << " " << static_cast<uint32_t>(c.typed);
            EXPECT_EQ(ui->beeps, c.beeps) << box->Name() << " " << static_cast<uint32_t>(c.typed);
        }
    }
}

TEST_F(PeriodDeletionTest, EnterAsksTheDeleteQuestionEscapeClosesF1OpensTheHelp) {
    RegisterFake<FakeChmHelp>(progid::kChmHelp);
    Show([&] {
        dialog->UserKeyDown(kKeyF1);
        ui->answers = {-1, 0};
        dialog->UserKeyDown(kKeyReturn);  // nothing ticked: asked, then nothing
        Tick(2);
        dialog->UserKeyDown(kKeyReturn);  // not confirmed
        dialog->UserKeyDown(kKeyEscape);
    });
    EXPECT_EQ(ui->Transcript(),
              "dialog: 删除上报报表\n"
              "question: 您真的要删除所选上报报表的当期数据吗？ -> yes\n"
              "question: 您真的要删除所选上报报表的当期数据吗？ -> no\n");
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_TRUE(DeletionFilters().empty());
    EXPECT_EQ(CallTexts("ClsCHMHelp").size(), 1u);
}

TEST_F(PeriodDeletionTest, TicksStayThroughARefreshAndSelectAllTicksEveryRow) {
    Show([&] {
        Tick(3);
        dialog->txtMonth.SetText("6");
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] M07 资产负债表 月报", "[x] Q08 利润表 季报",
                                                    "[ ] D09 现金日报 日报"}));
        dialog->cmdSelectAll.UserClick();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] M07 资产负债表 月报", "[x] Q08 利润表 季报",
                                                    "[x] D09 现金日报 日报"}));
    });
    EXPECT_EQ(Refreshes().size(), 2u);
}

TEST_F(PeriodDeletionTest, AHeaderClickSortsAndEachRowKeepsItsReport) {
    Show([&] {
        dialog->ZQGrid->UserClickCell(1, 2);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] Q08 利润表 季报", "[ ] D09 现金日报 日报",
                                                    "[ ] M07 资产负债表 月报"}));
        dialog->ZQGrid->UserClickCell(1, 1);
        dialog->ZQGrid->UserClickCell(1, 1);  // sorted already: the other way
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] Q08 利润表 季报", "[ ] M07 资产负债表 月报",
                                                    "[ ] D09 现金日报 日报"}));
        dialog->ZQGrid->UserClickCell(1, 4);  // the date column does not sort
        EXPECT_EQ(Rows().front(), "[ ] Q08 利润表 季报");
        Tick(3);
        DeleteConfirmed();
    });
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{7}));
}

// A clock past the year scroll bar's range ends the set-up early, before the currency box is filled; the
// first refresh after activation fills it, and a later one keeps the person's choice.
TEST_F(PeriodDeletionTest, ASetUpCutShortFillsTheCurrenciesOnceLater) {
    SetClockForTests(D(2100, 3, 10));
    Show([&] {
        EXPECT_EQ(dialog->cmbCurrency.ListCount(), 0);
        dialog->txtMonth.SetText("4");
        EXPECT_EQ(dialog->cmbCurrency.ListCount(), 2);
        dialog->cmbCurrency.UserSelect(1);
        dialog->txtYear.SetText("2011");
        EXPECT_EQ(dialog->cmbCurrency.ListIndex(), 1);
    });
    EXPECT_EQ(CallsTo("CurrencyInfo", "GetNameList").size(), 1u);
    EXPECT_EQ(Refreshes().back(), (Refresh{2011, 4, D(2011, 4, 1), 2}));
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(PeriodDeletionTest, WithoutCurrenciesTheListStaysEmptyAndEachRefreshSaysWhy) {
    currencies->rows = MakeRows({"FCurrencyID", "FNumber", "FName"});
    Show([&] {
        EXPECT_TRUE(Rows().empty());
        dialog->txtYear.SetText("2009");
        dialog->CmdDelete.UserClick();  // no data row: nothing is asked
    });
    EXPECT_TRUE(Refreshes().empty());
    EXPECT_EQ(ui->Transcript(), "dialog: 删除上报报表\nerror: 380: Invalid property value\nclosed: end of script\n");
}

TEST_F(PeriodDeletionTest, NoReportWithDataLeavesTheHeaderRowAndNothingToAsk) {
    retrieve->existList = std::make_shared<DataList>();
    Show([&] {
        EXPECT_EQ(dialog->ZQGrid->Rows(), 1);
        DeleteConfirmed();
    });
    EXPECT_EQ(ui->Transcript(), "dialog: 删除上报报表\nclosed: end of script\n");
}

}  // namespace
}  // namespace torvane::testing
