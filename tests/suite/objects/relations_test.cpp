// Relations between reports: checked through the session object as the pre-submission check does, and over
// every stored period as the outside audit does.
#include <gtest/gtest.h>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/view_relation.h"
#include "support/recording_ui.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/relation_check.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kQuarterlyId;
using testing::kRmb;

Bytes WithTotal(double total) {
    Workbook book;
    Sheet& sheet = book.AddSheet("Sheet1");
    sheet.SetValue("A2", Variant("合计"));
    sheet.SetFormula("B2", "=SUM(B3:B4)", Variant(total));
    return WriteStoredForm(book);
}

class RelationsTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        admin::AddRelation(store, {"R01", "月报合计等于季报合计", "M01", "Sheet1", "B2", "=", "Q01", "Sheet1", "B2", 0.01});
        csWin = std::make_shared<CsWinObject>();
        csWin->Login()->SetsDsn(keeperProps);
    }
    void Save(int32_t id, int32_t year, int32_t period, double total) {
        auto record = csWin->RptObjects()->RptContentSet()->CreateNew();
        record->SetRptGroupID(id);
        record->SetCompanyNum("01");
        record->SetCurrencyID(kRmb);
        record->SetYear(year);
        record->SetPeriod(period);
        record->SetDay(Date::FromCivil(1900, 1, 1));
        record->SetRptContent(Variant(WithTotal(total)));
        record->Save();
    }
    // The pre-submission check's way: every relation, for the member and its currency, on one date.
    std::string CheckOn(Date date) {
        auto relations = csWin->RptObjects()->RelationSet();
        relations->Refresh();
        auto companies = std::make_shared<DataList>();
        companies->Add(Variant(csWin->CompanyObjects()->CompanySet()->GetDetailByNum("01")));
        auto currencies = std::make_shared<DataList>();
        currencies->Add(Variant(csWin->CurrencySet()->GetDetailByID(kRmb)));
        auto dicts = std::make_shared<DataList>();
        for (int32_t i = 1; i <= relations->Count(); ++i) dicts->Add(relations->GetDetailByPos(i)->ToDict());
        relations->Check(companies, currencies, dicts, date, 2)->Show();
        return ui->messages.back();
    }

    testing::RecordingUiGuard ui;
    std::shared_ptr<CsWinObject> csWin;
};

TEST_P(RelationsTest, ARelationHoldsFailsOrLacksDataOnADate) {
    Save(kMonthlyId, 2008, 5, 50);
    Save(kMonthlyId, 2008, 6, 100.004);
    Save(kQuarterlyId, 2008, 2, 100);
    Save(kMonthlyId, 2008, 7, 10);
    EXPECT_EQ(CheckOn(Date::FromCivil(2008, 6, 30)), "报表间关系检查通过，1 项关系全部成立。");
    EXPECT_EQ(CheckOn(Date::FromCivil(2008, 5, 31)),
              "报表间关系检查发现 1 项问题：\n月报合计等于季报合计（单位 01，币别 RMB，2008-05-31）：M01 Sheet1!B2 = Q01 "
              "Sheet1!B2 不成立（50 与 100）。");
    EXPECT_EQ(CheckOn(Date::FromCivil(2008, 7, 31)),
              "报表间关系检查发现 1 项问题：\n月报合计等于季报合计（单位 01，币别 RMB，2008-07-31）：缺少报表 Q01 的数据。");
    EXPECT_EQ(CheckOn(Date::FromCivil(2008, 3, 31)), "没有可以检查的报表间关系数据。");
}

TEST_P(RelationsTest, TheOutsideAuditChecksEveryStoredPeriod) {
    Save(kMonthlyId, 2008, 5, 50);
    Save(kMonthlyId, 2008, 6, 100);
    Save(kQuarterlyId, 2008, 2, 100);
    auto view = CreateObject<ViewRelation>(progid::kViewRelation);
    view->SetoCsWin(csWin);
    EXPECT_EQ(view->Check(), Variant(false));
    ASSERT_EQ(ui->messages.size(), 1u);
    // The quarter stands for its last day, which the June report shares: two dates, one failure.
    EXPECT_NE(ui->messages[0].find("报表间关系检查发现 1 项问题"), std::string::npos) << ui->messages[0];
    EXPECT_NE(ui->messages[0].find("2008-05-31"), std::string::npos) << ui->messages[0];
}

TEST_P(RelationsTest, ARelationMustNameRealTemplatesAndAComparison) {
    EXPECT_THROW(admin::AddRelation(store, {"R02", "x", "M01", "Sheet1", "B2", "==", "Q01", "Sheet1", "B2", 0}), ComError);
    EXPECT_THROW(admin::AddRelation(store, {"R02", "x", "M01", "Sheet1", "B2", "=", "Z99", "Sheet1", "B2", 0}), ComError);
    EXPECT_THROW(admin::AddRelation(store, {"R02", "x", "M01", "Sheet1", "", "=", "Q01", "Sheet1", "B2", 0}), ComError);
}

// The date at which a stored report stands: the last day of its period, its own day for a daily report,
// none for a period that its cycle does not have, however large the stored number.
TEST(ReportDateTest, TheLastDayOfThePeriodOrNone) {
    const Date day = Date::FromCivil(2008, 11, 8);
    const struct {
        int32_t cycle, period;
        std::optional<Date> date;
    } cases[] = {
        {1, 12, Date::FromCivil(2008, 12, 31)},  {3, 2, Date::FromCivil(2008, 6, 30)},
        {6, 1, Date::FromCivil(2008, 6, 30)},    {12, 1, Date::FromCivil(2008, 12, 31)},
        {1, 2, Date::FromCivil(2008, 2, 29)},    {0, -100, day},
        {3, 5, std::nullopt},                    {1, 0, std::nullopt},
        {12, 357913942, std::nullopt},           {3, 1431655766, std::nullopt},
        {1, INT32_MAX, std::nullopt},            {12, INT32_MIN, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportDate(c.cycle, 2008, c.period, day), c.date) << c.cycle << " " << c.period;
}

TORVANE_ON_BOTH_ENGINES(RelationsTest);

}  // namespace
}  // namespace torvane::suite
