// The component's non-dialog services and methods against a real store: what they save they find again, a
// second save replaces the first, deletions remove, deleted templates keep their data, rights follow the
// user, and an expired session is refused.
#include <gtest/gtest.h>

#include "component/cs_rpt.h"
#include "component/rights.h"
#include "dataservices/report_data.h"
#include "dataservices/template_catalogue.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/version_convert.h"
#include "support/recording_ui.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/exchange.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane {
namespace {

using testing::kDailyId;
using testing::kMonthlyId;
using testing::kQuarterlyId;
using testing::kRmb;
using testing::kUsd;
using testing::StoredContent;

const Date kNoDay = Date::FromCivil(2008, 11, 8);
const Date kStoredDay = Date::FromCivil(1900, 1, 1);

class ComponentEndToEndTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        RegisterCsRpt(ComponentRegistry::Instance());
        rpt = std::make_unique<CsRpt>();
    }
    void TearDown() override {
        rpt.reset();
        SuiteTest::TearDown();
    }

    bool Save(int32_t id, const std::string& company, int32_t currency, int32_t year, int32_t period, Date day,
              const std::string& label) {
        return rpt->SaveRptData(id, company, currency, year, period, day, Variant(testing::XlsxContent(label)));
    }
    static std::string LabelOf(const std::shared_ptr<DataRecord>& record) {
        return record ? testing::LabelOf(record->GetField("FRptContent")) : std::string();
    }
    int64_t RowsOf(const char* table) {
        auto store = suite::OpenStore(this->store);
        auto query = store->Prepare(std::string("SELECT count(*) FROM ") + table);
        return query.Next() ? query.Int(0) : -1;
    }

    testing::RecordingUiGuard ui;
    std::unique_ptr<CsRpt> rpt;
};

TEST_P(ComponentEndToEndTest, SavedReportDataIsFoundByItsPeriodOrDay) {
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    ASSERT_TRUE(Save(kDailyId, "01", kRmb, -100, -100, kNoDay, "8 November"));
    EXPECT_TRUE(ReportDataExists(kMonthlyId, kRmb, "01", 2008, 5, kNoDay));
    EXPECT_EQ(LabelOf(GetReportContent(kMonthlyId, kRmb, "01", 2008, 5, kNoDay)), "May");
    EXPECT_EQ(GetReportContent(kMonthlyId, kRmb, "01", 2008, 5, kNoDay)->GetField("FDay"), Variant(kStoredDay));
    EXPECT_TRUE(ReportDataExists(kDailyId, kRmb, "01", -100, -100, kNoDay));
    EXPECT_EQ(LabelOf(GetReportContent(kDailyId, kRmb, "01", -100, -100, kNoDay)), "8 November");

    const struct {
        int32_t id, currency, year, period;
        Date day;
        const char* company;
    } misses[] = {
        {kMonthlyId, kRmb, 2008, 4, kNoDay, "01"},     {kMonthlyId, kUsd, 2008, 5, kNoDay, "01"},
        {kMonthlyId, kRmb, 2008, 5, kNoDay, "00"},     {kQuarterlyId, kRmb, 2008, 2, kNoDay, "01"},
        {kDailyId, kRmb, -100, -100, DateAdd("d", 1, kNoDay), "01"},
        {kDailyId, kRmb, -100, 3, kNoDay, "01"},  // not the daily form: looked up by year and period
    };
    for (const auto& m : misses) {
        EXPECT_FALSE(ReportDataExists(m.id, m.currency, m.company, m.year, m.period, m.day)) << m.id << " " << m.period;
        EXPECT_EQ(GetReportContent(m.id, m.currency, m.company, m.year, m.period, m.day), nullptr);
    }
    EXPECT_TRUE(ui->errors.empty());
}

TEST_P(ComponentEndToEndTest, ASecondSaveOfTheSameKeyReplacesTheFirst) {
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "first"));
    // Any day of a monthly report is stored as 1900-01-01, so this is the same key.
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, DateAdd("d", 3, kNoDay), "second"));
    ASSERT_TRUE(Save(kMonthlyId, "01", kUsd, 2008, 5, kNoDay, "other currency"));
    EXPECT_EQ(LabelOf(GetReportContent(kMonthlyId, kRmb, "01", 2008, 5, kNoDay)), "second");
    EXPECT_EQ(RowsOf("report_data"), 2);
}

TEST_P(ComponentEndToEndTest, DeletedReportDataIsGoneAndASecondDeletionFails) {
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    ASSERT_TRUE(Save(kDailyId, "01", kRmb, -100, -100, kNoDay, "day"));
    EXPECT_TRUE(DeleteReportData(kMonthlyId, "01", kRmb, 2008, 5, DateAdd("d", 9, kNoDay)));
    EXPECT_FALSE(ReportDataExists(kMonthlyId, kRmb, "01", 2008, 5, kNoDay));
    EXPECT_FALSE(DeleteReportData(kMonthlyId, "01", kRmb, 2008, 5, kNoDay));
    EXPECT_FALSE(DeleteReportData(kDailyId, "01", kRmb, -100, -100, DateAdd("d", 1, kNoDay)));
    EXPECT_TRUE(DeleteReportData(kDailyId, "01", kRmb, -100, -100, kNoDay));
    EXPECT_EQ(RowsOf("report_data"), 0);
}

TEST_P(ComponentEndToEndTest, SavedTemplateContentIsWhatOpensNext) {
    int32_t id = kQuarterlyId;
    Variant content(testing::XlsxContent("new layout"));
    EXPECT_TRUE(rpt->SaveRptSample(id, content));
    EXPECT_EQ(content, Variant(StoredContent("new layout")));  // the host's variable holds the stored form
    EXPECT_EQ(testing::LabelOf(GetTemplateContent(kQuarterlyId)), "new layout");

    int32_t unknown = 77;
    Variant other(testing::XlsxContent("no template for it"));
    EXPECT_FALSE(rpt->SaveRptSample(unknown, other));
    EXPECT_EQ(ui->errors.size(), 1u);
    EXPECT_TRUE(GetTemplateContent(77).IsEmpty());
}

TEST_P(ComponentEndToEndTest, CatalogueListsTemplatesCurrenciesAndReportsOfAPeriod) {
    RecordArray<TemplateRecord> templates;
    ASSERT_TRUE(GetTemplateList(templates));
    ASSERT_EQ(templates.Count(), 3);
    EXPECT_EQ(templates[0].FRptGroupNum, "D01");  // sorted by number
    EXPECT_EQ(templates[2].FRptGroupName, "利润表");
    EXPECT_EQ(templates[2].FCycleID, 3);

    RecordArray<CurrencyRecord> currencies;
    ASSERT_TRUE(FillCurrencyList(currencies));
    ASSERT_EQ(currencies.Count(), 3);  // the placeholder "*" is left out
    EXPECT_EQ(currencies[1].FNumber, "USD");
    EXPECT_EQ(GetProfileValue("ModelCanBeUpdate"), "0");
    EXPECT_EQ(GetProfileValue("NoSuchKey"), "");

    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    ASSERT_TRUE(Save(kQuarterlyId, "01", kRmb, 2008, 2, kNoDay, "second quarter"));
    ASSERT_TRUE(Save(kDailyId, "01", kRmb, -100, -100, kNoDay, "day"));
    ASSERT_TRUE(Save(kMonthlyId, "01", kUsd, 2008, 6, kNoDay, "June in dollars"));
    const struct {
        int32_t month;
        Date day;
        std::vector<std::string> numbers;
    } periods[] = {
        {5, kNoDay, {"D01", "M01", "Q01"}},
        {4, kNoDay, {"D01", "Q01"}},
        {6, DateAdd("d", 1, kNoDay), {"Q01"}},
        {7, DateAdd("d", 1, kNoDay), {}},
    };
    for (const auto& p : periods) {
        RecordArray<TemplateRecord> existing;
        const bool found = GetExistReports(2008, p.month, p.day, kRmb, existing);
        EXPECT_EQ(found, !p.numbers.empty()) << p.month;
        if (!found) continue;
        EXPECT_EQ(existing.LBound(), 1);
        std::vector<std::string> numbers;
        for (const auto& record : existing) numbers.push_back(record.FRptGroupNum);
        EXPECT_EQ(numbers, p.numbers) << p.month;
    }
}

TEST_P(ComponentEndToEndTest, ATemplateDeletedWithItsDataKeepsTheDataForViewing) {
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    ASSERT_TRUE(Save(kQuarterlyId, "01", kRmb, 2008, 2, kNoDay, "quarter"));
    EXPECT_TRUE(DeleteTemplate(kMonthlyId, true));
    EXPECT_TRUE(DeleteTemplate(kQuarterlyId, false));
    EXPECT_FALSE(DeleteTemplate(kQuarterlyId, false));

    RecordArray<TemplateRecord> templates;
    ASSERT_TRUE(GetTemplateList(templates));
    ASSERT_EQ(templates.Count(), 1);
    ASSERT_TRUE(GetDeletedTemplates(templates));
    ASSERT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates[1].FRptGroupID, 0);
    EXPECT_EQ(templates[1].FRptGroupNum, "M01");

    Variant content;
    EXPECT_TRUE(GetDeletedReportContent("M01", 2008, 5, kNoDay, "RMB", "01", content));
    EXPECT_EQ(testing::LabelOf(content), "May");
    EXPECT_FALSE(GetDeletedReportContent("M01", 2008, 6, kNoDay, "RMB", "01", content));
    EXPECT_FALSE(GetDeletedReportContent("Q01", 2008, 2, kNoDay, "RMB", "01", content));
    EXPECT_EQ(RowsOf("report_data"), 1);
}

TEST_P(ComponentEndToEndTest, RightsFollowTheSessionsUser) {
    using Check = bool (*)();
    const Check checks[] = {CheckReceiveTemplates, CheckModifyTemplate, CheckDeleteTemplate, CheckFillData,
                            CheckHandInData,       CheckDeletePeriodData, CheckView};
    for (Check check : checks) EXPECT_TRUE(check());
    Publish(viewerProps);
    for (Check check : checks) EXPECT_EQ(check(), check == CheckView);
    Publish("Store=" + store + ";Session=forged;Language=CHS;");
    for (Check check : checks) EXPECT_FALSE(check());
}

TEST_P(ComponentEndToEndTest, AnExpiredSessionIsRefusedEverywhere) {
    SetClockForTests(DateAdd("d", 400, Now()));
    EXPECT_FALSE(CheckView());
    RecordArray<TemplateRecord> templates;
    EXPECT_FALSE(GetTemplateList(templates));
    EXPECT_FALSE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "late"));
    ASSERT_EQ(ui->errors.size(), 2u);
    EXPECT_EQ(ui->errors[0].Description(), "会话无效或已过期，请重新登录。");
    EXPECT_EQ(RowsOf("report_data"), 0);
}

TEST_P(ComponentEndToEndTest, QuotesInCompanyNumbersChangeNothing) {
    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    for (const char* company : {"01' OR '1'='1", "01' AND FYear=2008 --", "'; DELETE FROM report_data; --"}) {
        EXPECT_FALSE(ReportDataExists(kMonthlyId, kRmb, company, 2008, 5, kNoDay)) << company;
        EXPECT_FALSE(DeleteReportData(kMonthlyId, company, kRmb, 2008, 5, kNoDay)) << company;
        EXPECT_FALSE(Save(kMonthlyId, company, kRmb, 2008, 5, kNoDay, "forged")) << company;  // no such company
    }
    EXPECT_EQ(RowsOf("report_data"), 1);
    EXPECT_TRUE(ReportDataExists(kMonthlyId, kRmb, "01", 2008, 5, kNoDay));
}

TEST_P(ComponentEndToEndTest, ExchangeAndOutsideAuditRunThroughTheSuitesViews) {
    // The parent is a company of the same store: its package goes straight into the store's inbox.
    suite::admin::AddTemplate(store, {0, "Y01", "年度汇总表", 12, 0, false, {}}, StoredContent("parent Y01"), {"00"});
    (void)suite::admin::SendTemplates(store, "00", "01", {"Y01"});

    Publish(viewerProps);
    EXPECT_FALSE(rpt->CsRevModule());
    EXPECT_EQ(ui->messages.back(), "你没有接收合并报表模板的权限！");
    Publish(keeperProps);
    EXPECT_TRUE(rpt->CsRevModule());
    EXPECT_EQ(ui->messages.back(), "已接收 1 个报表模板包，共 1 个报表模板。");
    RecordArray<TemplateRecord> templates;
    ASSERT_TRUE(GetTemplateList(templates));
    EXPECT_EQ(templates.Count(), 4);

    ASSERT_TRUE(Save(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, "May"));
    // Unaudited: the host's choice lets it go up all the same.
    testing::HostLink()->choices.handIn.force = true;
    EXPECT_TRUE(rpt->CsHandinData());
    EXPECT_NE(ui->messages.back().find("已将 1 份上报数据写入"), std::string::npos) << ui->messages.back();
    EXPECT_TRUE(rpt->RptCsOutAudit());
    EXPECT_EQ(ui->messages.back(), "没有可以检查的报表间关系数据。");
    EXPECT_TRUE(ui->errors.empty());
}

TORVANE_ON_BOTH_ENGINES(ComponentEndToEndTest);

}  // namespace
}  // namespace torvane
