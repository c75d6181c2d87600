// The report data services: the filters they hand the store, their lookups, deletion and its failures.
#include "dataservices/report_data.h"

#include <functional>

#include <gtest/gtest.h>

#include "floor/component_state.h"
#include "platform/automation/date_functions.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::FakeCsWin;
using testing::FakeRptContentInfo;
using testing::RegisterFake;

// Functions, not constants: a date computed during static initialisation cannot rely on the date module.
Date Day() { return Date::FromCivil(2008, 11, 8); }

class ReportDataTest : public testing::SuiteFixture {
protected:
    ReportDataTest() {
        SetShortDatePattern("yyyy-MM-dd");
        testing::RegisterSession();
        info = RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo);
        session = RegisterFake<FakeCsWin>(progid::kCsWin);
    }
    std::shared_ptr<FakeRptContentInfo> info;
    std::shared_ptr<FakeCsWin> session;
};

TEST_F(ReportDataTest, FiltersNameTheStoredReport) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::function<Variant()> filter;  // the filter that the store received
        std::string expected;
    };
    auto lookupFilter = [] { return CallsTo("RptContentInfo").at(0).args.at(1); };
    auto deletionFilter = [] { return CallsTo("CsRptContentSet", "GetDetail").at(0).args.at(0); };
    const Case cases[] = {
        {"exists, monthly", [] { (void)ReportDataExists(7, 1, "01", 2008, 5, Day()); }, lookupFilter,
         " FRptGroupID=7 and FCurrencyID=1 and FRptType=1 and FCompanyNum='01' AND FYear=2008 AND  FPeriod=5"},
        {"content, monthly", [] { GetReportContent(7, 1, "01", 2008, 5, Day()); }, lookupFilter,
         " FRptGroupID=7  and FCurrencyID=1 and FRptType=1 and FCompanyNum='01' AND FYear=2008 AND  FPeriod=5"},
        {"exists, daily", [] { (void)ReportDataExists(7, 1, "01", -100, -100, Day()); }, lookupFilter,
         " FRptGroupID=7 and FCurrencyID=1 and FRptType=1 and FCompanyNum='01'"
         " AND FYear < 0 AND FPeriod <0 AND FDay='2008-11-08'"},
        {"content, daily", [] { GetReportContent(7, 1, "01", -100, -100, Day()); }, lookupFilter,
         " FRptGroupID=7  and FCurrencyID=1 and FRptType=1 and FCompanyNum='01'"
         " AND FYear < 0 AND FPeriod <0 AND FDay='2008-11-08'"},
        {"exists, marker year with a period", [] { (void)ReportDataExists(7, 1, "01", -100, 3, Day()); },
         lookupFilter,
         " FRptGroupID=7 and FCurrencyID=1 and FRptType=1 and FCompanyNum='01' AND FYear=-100 AND  FPeriod=3"},
        {"exists, a quote in the company number", [] { (void)ReportDataExists(7, 1, "O'Neil", 2008, 5, Day()); },
         lookupFilter,
         " FRptGroupID=7 and FCurrencyID=1 and FRptType=1 and FCompanyNum='O''Neil' AND FYear=2008 AND  FPeriod=5"},
        {"deletion, positive year names the undated day", [] { (void)DeleteReportData(7, "01", 1, 2008, 5, Day()); },
         deletionFilter,
         "FCompanyNum='01' And FRptType=1 And FRptGroupID=7 And FCurrencyID=1 And FYear=2008 And FPeriod=5"
         " And FDay='1900-01-01'"},
        {"deletion, year 0 keeps the day", [] { (void)DeleteReportData(7, "01", 1, 0, 5, Day()); }, deletionFilter,
         "FCompanyNum='01' And FRptType=1 And FRptGroupID=7 And FCurrencyID=1 And FYear=0 And FPeriod=5"
         " And FDay='2008-11-08'"},
        {"deletion, daily", [] { (void)DeleteReportData(7, "01", 1, -100, -100, Day()); }, deletionFilter,
         "FCompanyNum='01' And FRptType=1 And FRptGroupID=7 And FCurrencyID=1 And FYear=-100 And FPeriod=-100"
         " And FDay='2008-11-08'"},
        {"deletion, a quote in the company number", [] { (void)DeleteReportData(7, "O'Neil'", 1, 2008, 5, Day()); },
         deletionFilter,
         "FCompanyNum='O''Neil''' And FRptType=1 And FRptGroupID=7 And FCurrencyID=1 And FYear=2008 And FPeriod=5"
         " And FDay='1900-01-01'"},
    };
    for (const auto& c : cases) {
        testing::SuiteCalls().clear();
        c.run();
        EXPECT_EQ(c.filter(), Variant(c.expected)) << c.what;
    }
}

TEST_F(ReportDataTest, LookupsAnswerWhatTheStoreFinds) {
    EXPECT_TRUE(ReportDataExists(7, 1, "01", 2008, 5, Day()));
    EXPECT_EQ(CallsTo("RptContentInfo", "IsExists").at(0).args.at(0), Variant(std::string(testing::kFakePropsString)));
    info->exists = false;
    EXPECT_FALSE(ReportDataExists(7, 1, "01", 2008, 5, Day()));

    EXPECT_EQ(GetReportContent(7, 1, "01", 2008, 5, Day()), nullptr);
    info->detail = std::make_shared<DataRecord>();
    EXPECT_EQ(GetReportContent(7, 1, "01", 2008, 5, Day()), info->detail);
    EXPECT_TRUE(ui->errors.empty());  // finding nothing is no error

    ComponentRegistry::Instance().Unregister(progid::kRptContentInfo);
    EXPECT_FALSE(ReportDataExists(7, 1, "01", 2008, 5, Day()));
    EXPECT_EQ(GetReportContent(7, 1, "01", 2008, 5, Day()), nullptr);
    EXPECT_EQ(ui->errors.size(), 2u);
}

TEST_F(ReportDataTest, DeletionRemovesTheRecordThatTheSessionFinds) {
    auto contents = session->rptObjects->rptContentSet;
    ASSERT_TRUE(DeleteReportData(7, "01", 1, 2008, 5, Day()));
    EXPECT_EQ(session->created, 1);  // connected on first need
    EXPECT_EQ(session->login->systemName, "bb");
    const auto calls = CallsTo("CsRptContentSet");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].member, "GetDetail");
    EXPECT_EQ(calls[1].member, "Delete");
    EXPECT_EQ(calls[1].args.at(0), Variant(contents->detail));

    ASSERT_TRUE(DeleteReportData(7, "01", 1, 2008, 6, Day()));
    EXPECT_EQ(session->created, 1);  // the connected session is kept
}

TEST_F(ReportDataTest, AFailedDeletionIsFalseWithoutAMessage) {
    auto contents = session->rptObjects->rptContentSet;
    contents->Fail("Delete");
    EXPECT_FALSE(DeleteReportData(7, "01", 1, 2008, 5, Day()));
    contents->Succeed("Delete");
    contents->detail = nullptr;  // nothing matched
    EXPECT_FALSE(DeleteReportData(7, "01", 1, 2008, 5, Day()));
    EXPECT_EQ(CallsTo("CsRptContentSet", "Delete").size(), 1u);
    ComponentRegistry::Instance().Unregister(progid::kCsWin);
    ResetComponentState();
    EXPECT_FALSE(DeleteReportData(7, "01", 1, 2008, 5, Day()));
    EXPECT_TRUE(ui->errors.empty());
}

}  // namespace
}  // namespace torvane
