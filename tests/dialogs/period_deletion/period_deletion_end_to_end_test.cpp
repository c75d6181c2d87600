// CsDelRpt against the embedded suite's store: the dialog lists what is stored for the chosen period, and
// deleting removes exactly the ticked reports' data of that period, currency and company.
#include <gtest/gtest.h>

#include "component/cs_rpt.h"
#include "dataservices/report_data.h"
#include "dialogs/period_deletion/frm_del_cs_rpt.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"
#include "suite/controls/register_controls.h"
#include "suite/suite_fixture.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::kDailyId;
using testing::kMonthlyId;
using testing::kQuarterlyId;
using testing::kRmb;
using testing::kUsd;

const Date kToday = Date::FromCivil(2008, 5, 15);

class PeriodDeletionEndToEndTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        SetClockForTests(kToday);
        // Content goes to the store as it comes.
        testing::RegisterFake<testing::FakeVersionConvert>(progid::kVersionConvert);
        suite::RegisterControls(ComponentRegistry::Instance());
        rpt = std::make_unique<CsRpt>();
    }
    void TearDown() override {
        rpt.reset();
        SuiteTest::TearDown();
    }

    void Save(int32_t id, int32_t currency, int32_t year, int32_t period, Date day) {
        ASSERT_TRUE(rpt->SaveRptData(id, "01", currency, year, period, day, Variant(testing::StoredContent("data"))));
    }
    static bool Stored(int32_t id, int32_t currency, int32_t year, int32_t period, Date day) {
        return ReportDataExists(id, currency, "01", year, period, day);
    }

    testing::RecordingUiGuard ui;
    std::unique_ptr<CsRpt> rpt;
};

TEST_P(PeriodDeletionEndToEndTest, CsDelRptDeletesTheTickedReportsDataOfThePeriodOnly) {
    Save(kMonthlyId, kRmb, 2008, 5, kToday);
    Save(kQuarterlyId, kRmb, 2008, 2, kToday);
    Save(kDailyId, kRmb, -100, -100, kToday);
    // Other periods, days and currencies of the same templates.
    Save(kMonthlyId, kRmb, 2008, 4, kToday);
    Save(kMonthlyId, kUsd, 2008, 5, kToday);
    Save(kDailyId, kRmb, -100, -100, DateAdd("d", 1, kToday));

    std::vector<std::string> listed;
    ui->person = [&](Form& form) {
        auto& dialog = dynamic_cast<FrmDelCsRpt&>(form);
        auto& grid = *dialog.ZQGrid;
        for (int32_t row = 2; row <= grid.Rows(); ++row) listed.push_back(grid.CellText(row, 1));
        // D01, M01 and Q01 in the order of their codes: tick the daily and the monthly one.
        grid.UserSetCheck(2, true);
        grid.UserSetCheck(3, true);
        ui->answers.push_back(-1);
        dialog.CmdDelete.UserClick();
        listed.push_back(std::to_string(grid.Rows()));
    };
    Variant nothingOpen;
    EXPECT_TRUE(rpt->CsDelRpt(nothingOpen));

    EXPECT_EQ(listed, (std::vector<std::string>{"D01", "M01", "Q01", "2"}));
    EXPECT_FALSE(Stored(kMonthlyId, kRmb, 2008, 5, kToday));
    EXPECT_FALSE(Stored(kDailyId, kRmb, -100, -100, kToday));
    EXPECT_TRUE(Stored(kQuarterlyId, kRmb, 2008, 2, kToday));
    EXPECT_TRUE(Stored(kMonthlyId, kRmb, 2008, 4, kToday));
    EXPECT_TRUE(Stored(kMonthlyId, kUsd, 2008, 5, kToday));
    EXPECT_TRUE(Stored(kDailyId, kRmb, -100, -100, DateAdd("d", 1, kToday)));
    EXPECT_TRUE(ui->errors.empty());
    EXPECT_TRUE(ui->messages.empty());
}

TORVANE_ON_BOTH_ENGINES(PeriodDeletionEndToEndTest);

}  // namespace
}  // namespace torvane
