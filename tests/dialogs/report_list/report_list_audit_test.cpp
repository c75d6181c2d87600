// The in-table audit and the pre-submission check of the report list dialog, played by scripts, with the
// embedded suite's spreadsheet control and audit: stored reports are really recalculated and their rules
// checked, and the functions their cells call reach CS_REF_F, the 0 of ITEM and REF_F, or the function
// driver with the audited report's period.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "component/cs_rpt.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "suite/audit/audit_object.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/sheet/stored/stored_form.h"
#include "dialogs/report_list/report_list_fixture.h"

namespace torvane::testing {
namespace {

// Stored reports by template ID; the filter of each lookup is recorded as the fake records it.
struct StoredReports : FakeRptContentInfo {
    std::map<int32_t, Variant> byTemplate;
    std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) override {
        (void)FakeRptContentInfo::GetDetail(propsString, filter);
        for (const auto& [id, content] : byTemplate)
            if (filter.starts_with(" FRptGroupID=" + std::to_string(id) + " ")) {
                auto record = std::make_shared<DataRecord>();
                record->SetField("FRptContent", content);
                return record;
            }
        return nullptr;
    }
};

void AddRule(suite::Workbook& book, const std::string& name, const std::string& condition,
             const std::string& description) {
    book.SetDisableNameProtect(true);
    book.DefineName(suite::NameScope::OfSheet(0), suite::DefinedName(name, condition, true, description));
    book.SetDisableNameProtect(false);
}

// One sheet: B1 holds the value that the rule wants to be 1, B2 asks the function driver for the period,
// B3 calls ITEM and REF_F, which an audit answers with 0.
Variant Report(double b1, const std::string& extraFormula = {}, const std::string& extraRule = {}) {
    suite::Workbook book;
    suite::Sheet& sheet = book.AddSheet("表");
    sheet.SetValue("B1", Variant(b1));
    sheet.SetFormula("B2", "=RPTPARAM(\"RptPeriod\")");
    sheet.SetFormula("B3", "=ITEM(\"1001\",\"\",0,0,\"N\",\"N\")+Ref_F(\"A1\",1)");
    AddRule(book, "__Audit1", "=B1=1", "B1 应为 1");
    AddRule(book, "__Audit2", "=B3=0", "审核时 ITEM 与 REF_F 为 0");
    if (!extraFormula.empty()) {
        sheet.SetFormula("B4", extraFormula);
        AddRule(book, "__Audit3", extraRule, "取数");
    }
    return Variant(suite::WriteStoredForm(book));
}

class ReportListAuditTest : public ReportListTest {
protected:
    ReportListAuditTest() {
        UseStandardCatalogue();
        ComponentRegistry::Instance().Register(std::string(progid::kSpreadsheet),
                                               [] { return std::make_shared<suite::SpreadsheetControl>(); });
        suite::RegisterAudit(ComponentRegistry::Instance());
        driver = RegisterFake<FakeFuncInfo>(progid::kFuncInfo);
        driver->result = 99.0;
        stored = RegisterFake<StoredReports>(progid::kRptContentInfo);
    }

    // The value that the driver last received for a page property.
    std::string Property(const std::string& name) const {
        std::string value = "(never set)";
        for (const auto& call : CallsTo("FuncInfo", "SetProperties"))
            if (call.args[0] == Variant(name)) value = DebugText(call.args[1]);
        return value;
    }
    std::vector<std::string> Filters() const {
        std::vector<std::string> filters;
        for (const auto& call : CallsTo("RptContentInfo", "GetDetail")) filters.push_back(call.args[1].StringValue());
        return filters;
    }
    // The relation check's call, as the session object received it.
    std::vector<SuiteCall> Checks() const { return CallsTo("CsRelationSet", "Check"); }

    std::shared_ptr<FakeFuncInfo> driver;
    std::shared_ptr<StoredReports> stored;
};

const std::string kInAudit = "dialog: 上报报表 -- 表内审核\n";
const std::string kCheckAll = "dialog: 上报报表 -- 报前检查\n";

TEST_F(ReportListAuditTest, NothingCheckedDoesNothingAndNoStoredDataPasses) {
    EXPECT_EQ(Run("RptCsInAudit", "click cmdInAudit\n"), kInAudit + "closed: end of script\n");
    EXPECT_TRUE(Filters().empty());

    EXPECT_EQ(Run("RptCsInAudit", "tick 001\ntick 005\nclick cmdInAudit\n"),
              kInAudit + "message: 表内审核完成，审核结果正确！\nclosed: 上报报表 -- 表内审核\n");
    EXPECT_EQ(Filters().size(), 2u);
    EXPECT_EQ(result, Variant(true));
}

TEST_F(ReportListAuditTest, OneFailingReportOfThreeFailsTheAuditAndTheOthersAreStillAudited) {
    stored->byTemplate = {{11, Report(2)}, {12, Report(1)}, {13, Report(1)}};
    EXPECT_EQ(Run("RptCsInAudit", "tick 001\ntick 002\ntick 003\nclick cmdInAudit\n"),
              kInAudit +
                  "message: 报表 资产负债表（币别 人民币）表内审核发现 1 项错误：\\nB1 应为 1（表）：B1=1 不成立（2 与 1）。\n"
                  "message: 表内审核完成，请检查审核错误信息！\n"
                  "closed: 上报报表 -- 表内审核\n");
    EXPECT_EQ(CallsTo("FuncInfo", "CallFunc").size(), 3u);
}

TEST_F(ReportListAuditTest, EachCycleIsLookedUpAndHandedToTheDriverInItsPeriod) {
    struct Case {
        const char* code;
        const char* month;
        const char* lookup;  // the end of the stored report's filter
        const char* year;
        const char* firstMonth;
        const char* lastMonth;
    };
    const Case cases[] = {
        {"001", "5", "AND FYear=2008 AND  FPeriod=5", "Long 2008", "Long 5", "Long 5"},
        {"002", "5", "AND FYear=2008 AND  FPeriod=2", "Long 2008", "Long 4", "Long 6"},
        {"003", "7", "AND FYear=2008 AND  FPeriod=2", "Long 2008", "Long 7", "Long 12"},
        {"004", "9", "AND FYear=2008 AND  FPeriod=1", "Long 2008", "Long 1", "Long 12"},
        {"005", "5", "AND FYear < 0 AND FPeriod <0 AND FDay='2008-05-20'", "Long 0", "Long 0", "Long 0"},
    };
    for (int32_t id = 11; id <= 15; ++id) stored->byTemplate[id] = Report(1);
    for (const auto& c : cases) {
        SuiteCalls().clear();
        const std::string script = std::string("set txtMonth ") + c.month + "\ntick " + c.code + "\nclick cmdInAudit\n";
        EXPECT_EQ(Run("RptCsInAudit", script),
                  kInAudit + "message: 表内审核完成，审核结果正确！\nclosed: 上报报表 -- 表内审核\n")
            << c.code;
        ASSERT_EQ(Filters().size(), 1u) << c.code;
        EXPECT_TRUE(Filters()[0].ends_with(c.lookup)) << Filters()[0];
        EXPECT_NE(Filters()[0].find("FCurrencyID=1 "), std::string::npos) << Filters()[0];
        EXPECT_EQ(Property("RptYear"), c.year) << c.code;
        EXPECT_EQ(Property("RptPeriod"), c.firstMonth) << c.code;
        EXPECT_EQ(Property("RptEndPeriod"), c.lastMonth) << c.code;
    }
    EXPECT_EQ(Property("RptBeginDate"), "String \"2008-05-20\"");  // the daily report's day
    EXPECT_EQ(Property("RptType"), "Long 8");
}

TEST_F(ReportListAuditTest, ThePreSubmissionCheckAuditsOnTheAuditDateInEveryCurrencyThenChecksRelations) {
    // The quarterly report fetches from the monthly one, counted from the day being audited.
    stored->byTemplate[12] =
        Report(1, "=CS_REF_F(\"资产负债表,001\",\"\",\"A1\",\"1\",0,0,0,\"\")", "=B4=5");
    suite::Workbook fetched;
    fetched.AddSheet("表").SetValue("A1", Variant(5.0));
    retrieve->rptGroupId = 11;
    retrieve->profile["BaseCurrencyID"] = "1";
    retrieve->csData = suite::WriteStoredForm(fetched);

    EXPECT_EQ(Run("RptCsCheckAll", "set dtpCheck 2007-11-30\nselect cmbCurrency 2\nclick cmdCheck\n"),
              kCheckAll + "closed: 上报报表 -- 报前检查\n");

    const std::vector<std::string> filters = Filters();
    ASSERT_EQ(filters.size(), 5u);
    for (const auto& filter : filters) EXPECT_NE(filter.find("FCurrencyID=0 "), std::string::npos) << filter;
    EXPECT_TRUE(filters[1].ends_with("AND FYear=2007 AND  FPeriod=4")) << filters[1];
    EXPECT_TRUE(filters[4].ends_with("FDay='2007-11-30'")) << filters[4];
    const auto fetch = CallsTo("CsRetrieve", "GetCsData");
    ASSERT_EQ(fetch.size(), 1u);
    EXPECT_EQ(fetch[0].args[1], Variant(2007));
    EXPECT_EQ(fetch[0].args[2], Variant(11));
    EXPECT_EQ(fetch[0].args[3], Variant(Date::FromCivil(2007, 11, 30)));

    EXPECT_EQ(CallTexts("CsCompanySet"), std::vector<std::string>{R"(CsCompanySet.GetDetailByNum(String "01"))"});
    EXPECT_EQ(CallTexts("CsCurrencySet"),
              (std::vector<std::string>{"CsCurrencySet.GetDetailByID(Long 1)", "CsCurrencySet.GetDetailByID(Long 2)"}));
    const auto checks = Checks();
    ASSERT_EQ(checks.size(), 1u);
    const auto& check = checks[0].args;
    EXPECT_EQ(check[0].ObjectAs<DataList>()->Count(), 1);
    EXPECT_EQ(check[1].ObjectAs<DataList>()->Count(), 2);
    EXPECT_EQ(check[2].ObjectAs<DataList>()->Count(), 0);  // no relations: Check still runs
    EXPECT_EQ(check[3], Variant(Date::FromCivil(2007, 11, 30)));
    EXPECT_EQ(check[4], Variant(2));
    EXPECT_EQ(CallsTo("CsCheckResult", "Show").size(), 1u);
}

TEST_F(ReportListAuditTest, AFailedOrBrokenAuditStepLeavesTheDialogOpenWithoutARelationCheck) {
    const std::string failed = "message: 表内审核没有通过，报前检查失败！\nclosed: end of script\n";
    stored->byTemplate[11] = Report(2);
    EXPECT_EQ(Run("RptCsCheckAll", "click cmdCheck\n"),
              kCheckAll +
                  "message: 报表 资产负债表（币别 人民币）表内审核发现 1 项错误：\\nB1 应为 1（表）：B1=1 不成立（2 与 1）。\n" +
                  failed);

    // Content that is no stored workbook: the error is shown, and a check that broke off has not passed.
    stored->byTemplate[11] = Variant(Bytes{1, 2, 3});
    const std::string transcript = Run("RptCsCheckAll", "click cmdCheck\n");
    EXPECT_TRUE(transcript.starts_with(kCheckAll + "error: ")) << transcript;
    EXPECT_TRUE(transcript.ends_with(failed)) << transcript;
    EXPECT_TRUE(Checks().empty());

    const std::string inAudit = Run("RptCsInAudit", "tick 001\nclick cmdInAudit\n");
    EXPECT_TRUE(inAudit.starts_with(kInAudit + "error: ")) << inAudit;
    EXPECT_TRUE(inAudit.ends_with("\nclosed: end of script\n")) << inAudit;
    EXPECT_EQ(inAudit.find("表内审核完成"), std::string::npos) << inAudit;

    // A failing relation check is reported and the dialog stays open too.
    stored->byTemplate.clear();
    csWin->rptObjects->relationSet->Fail("Check");
    EXPECT_EQ(Run("RptCsCheckAll", "click cmdCheck\n"), kCheckAll + "error: 5: fake failure\nclosed: end of script\n");
}

// A period that no report can have, or one outside the scroll bar's years, is audited as any other: the
// in-table audit finds no stored data and passes, the pre-submission check runs for its date; both close.
TEST_F(ReportListAuditTest, AnyTypedPeriodIsAuditedAsAnyOther) {
    for (const char* period : {"set txtMonth 13\n", "set txtMonth 0\n", "set txtYear 1989\n", "set txtYear 2101\n"})
        EXPECT_EQ(Run("RptCsInAudit", std::string(period) + "tick 005\ntick 002\nclick cmdInAudit\n"),
                  kInAudit + "message: 表内审核完成，审核结果正确！\nclosed: 上报报表 -- 表内审核\n")
            << period;
    const std::string checked = Run("RptCsCheckAll", "set dtpCheck 1989-05-17\nclick cmdCheck\n");
    EXPECT_NE(checked.find("closed: 上报报表 -- 报前检查"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("请指定"), std::string::npos) << checked;
}

TEST_F(ReportListAuditTest, WithoutACurrencyNothingIsAudited) {
    // The person clears the currency box, which no script can.
    ui->person = [](Form& form) {
        auto& dialog = static_cast<frmRptList&>(form);
        dialog.cmbCurrency.SetListIndex(-1);
        (dialog.Tag() == "CheckALL" ? dialog.cmdCheck : dialog.cmdInAudit).UserClick();
    };
    {
        CsRpt rpt;
        EXPECT_TRUE(rpt.RptCsCheckAll());
        EXPECT_TRUE(rpt.RptCsInAudit());
    }
    EXPECT_EQ(ui->lines, (std::vector<std::string>{"dialog: 上报报表 -- 报前检查", "message: 请指定上报币别！",
                                                   "message: 请指定审核币别！", "dialog: 上报报表 -- 表内审核",
                                                   "message: 请指定上报币别！", "closed: end of script"}));
    EXPECT_TRUE(Filters().empty());
    EXPECT_TRUE(Checks().empty());

    // No currency at all: no template rows either, and only the relation check speaks.
    currencies->rows = MakeRows({"FCurrencyID", "FNumber", "FName"});
    EXPECT_EQ(Run("RptCsCheckAll", "click cmdCheck\n"),
              kCheckAll + "message: 请指定审核币别！\nclosed: 上报报表 -- 报前检查\n");
}

}  // namespace
}  // namespace torvane::testing
