// The delete command of the period deletion dialog: which rows go, for which period, and what an error stops.
#include <gtest/gtest.h>

#include "component/cs_rpt.h"
#include "floor/component_state.h"
#include "period_deletion_fixture.h"

namespace torvane::testing {
namespace {

constexpr std::string_view kQuestion = "question: 您真的要删除所选上报报表的当期数据吗？ -> yes\n";

TEST_F(PeriodDeletionTest, TickedRowsGoBottomFirstAndLeaveTheListWhileTheDialogStays) {
    Show([&] {
        dialog->cmdSelectAll.UserClick();
        DeleteConfirmed();
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(Rows().empty());
    });
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{9, 8, 7}));
    EXPECT_EQ(CallsTo("CsRptContentSet", "Delete").size(), 3u);
    EXPECT_EQ(ui->Transcript(), "dialog: 删除上报报表\n" + std::string(kQuestion) + "closed: end of script\n");
}

// A daily report is named by the picker's day, every other one by the typed year and the period of the typed
// month in its cycle; the deletion itself stores those under 1900-01-01.
TEST_F(PeriodDeletionTest, EachCycleIsDeletedForItsOwnPeriodOfTheChosenMonth) {
    Show([&] {
        dialog->cmbCurrency.UserSelect(1);
        dialog->DTP.UserSetValue(D(2008, 5, 20));
        dialog->cmdSelectAll.UserClick();
        DeleteConfirmed();
    });
    const std::string head = "FCompanyNum='01' And FRptType=1 And FRptGroupID=";
    EXPECT_EQ(DeletionFilters(), (std::vector<std::string>{
                                     head + "9 And FCurrencyID=2 And FYear=-100 And FPeriod=-100 And FDay='2008-05-20'",
                                     head + "8 And FCurrencyID=2 And FYear=2008 And FPeriod=2 And FDay='1900-01-01'",
                                     head + "7 And FCurrencyID=2 And FYear=2008 And FPeriod=5 And FDay='1900-01-01'",
                                 }));
}

// A year outside the scroll bar's range and a month outside 1 to 12 are deleted for as typed: the first
// names stored data as any year does, the second finds nothing, since no such month is ever stored.
TEST_F(PeriodDeletionTest, AnyTypedPeriodIsDeletedForAsTyped) {
    Show([&] {
        dialog->txtYear.SetText("1989");
        dialog->txtMonth.SetText("13");
        Tick(2);
        DeleteConfirmed();
    });
    EXPECT_EQ(DeletionFilters(), (std::vector<std::string>{"FCompanyNum='01' And FRptType=1 And FRptGroupID=7 And "
                                                           "FCurrencyID=1 And FYear=1989 And FPeriod=13 And FDay='1900-01-01'"}));
    EXPECT_EQ(ui->Transcript(), "dialog: 删除上报报表\n" + std::string(kQuestion) + "closed: end of script\n");
}

TEST_F(PeriodDeletionTest, ATickMadeJustBeforeTheClickCounts) {
    Show([&] {
        Tick(4);
        DeleteConfirmed();
    });
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{9}));
}

TEST_F(PeriodDeletionTest, ASecondDeletionActsOnTheRowsThatAreLeft) {
    Show([&] {
        Tick(2);
        DeleteConfirmed();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] Q08 利润表 季报", "[ ] D09 现金日报 日报"}));
        Tick(3);
        DeleteConfirmed();
    });
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{7, 9}));
}

// Through CsRpt, with the host's list: the monthly report is open for filling in the chosen period, the
// quarterly one only for viewing.
TEST_F(PeriodDeletionTest, CsDelRptSkipsAReportOpenForFillingAndDeletesOneOpenForViewing) {
    RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
    RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
    auto open = VariantArray::Matrix(0, 1, 0, 1);
    open(0, 1) = VariantArray::Vector({8, " 资产负债表 ", "", 2008, 5, Date()});
    open(1, 1) = VariantArray::Vector({7, "利润表", "", 2008, 2, Date()});
    Variant list = open;
    ui->person = [&](Form& form) {
        auto& shown = dynamic_cast<FrmDelCsRpt&>(form);
        shown.ZQGrid->UserSetCheck(2, true);
        shown.ZQGrid->UserSetCheck(3, true);
        ui->answers.push_back(-1);
        shown.CmdDelete.UserClick();
        EXPECT_EQ(shown.ZQGrid->Rows(), 3);
        EXPECT_EQ(shown.ZQGrid->CellText(2, 1), "M07");
        EXPECT_TRUE(shown.ZQGrid->CellCheck(2));
        EXPECT_EQ(shown.ZQGrid->CellText(3, 1), "D09");
    };
    CsRpt rpt;
    EXPECT_TRUE(rpt.CsDelRpt(list));
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{8}));
    EXPECT_EQ(ui->Transcript(), "dialog: 删除上报报表\n" + std::string(kQuestion) +
                                    "message: 资产负债表已打开，不得删除！\n"
                                    "closed: end of script\n");
}

// The blanks of the two pieces stay around the name, in the built-in text and around a translation.
TEST_F(PeriodDeletionTest, AFailedDeletionSaysSoAndTheRowStaysTicked) {
    struct Case {
        const char* language;
        const char* message;
    };
    const Case cases[] = {{"CHS", "删除 利润表 失败!"}, {"EN", "Delete 利润表 failed!"}};
    for (const auto& c : cases) {
        ResetLocalisation();
        RegisterFake<FakeLangInfo>(progid::kLangInfo)->language = c.language;
        auto loader = RegisterFake<FakeResLoader>(progid::kResLoader);
        loader->translations = {{"删除", "Delete"}, {"失败!", "failed!"}};
        session->rptObjects->rptContentSet->Fail("GetDetail");
        ui->messages.clear();
        dialog = std::make_unique<FrmDelCsRpt>();
        Show([&] {
            Tick(3);
            DeleteConfirmed();
            EXPECT_EQ(Rows().at(1), "[x] Q08 利润表 季报") << c.language;
        });
        EXPECT_EQ(ui->messages, (std::vector<std::string>{c.message})) << c.language;
    }
    EXPECT_TRUE(ui->errors.empty());
}

// A year that no whole number can hold: the refresh says so and keeps the rows; the deletion removes the
// daily report, which needs no year, and stops at the next one with the error.
TEST_F(PeriodDeletionTest, AnErrorStopsTheRestAndWhatWasDeletedStaysDeleted) {
    Show([&] {
        dialog->cmdSelectAll.UserClick();
        dialog->txtYear.SetText("99999999999");
        DeleteConfirmed();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] M07 资产负债表 月报", "[x] Q08 利润表 季报"}));
    });
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{9}));
    ASSERT_EQ(ui->errors.size(), 2u);
    EXPECT_EQ(ui->errors[1].Number(), errc::kOverflow);
}

}  // namespace
}  // namespace torvane::testing
