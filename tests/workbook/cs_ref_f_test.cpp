// CS_REF_F on the embedded suite's own spreadsheet control: which report it fetches (key, currency, company,
// period relative to the base date), what it reads from it, and the error texts and status when something is
// missing; then the host's batch, and the whole road on a real store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "component/cs_rpt.h"
#include "platform/automation/date_functions.h"
#include "suite/controls/register_controls.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet_components/register_sheet_components.h"
#include "suite/suite_fixture.h"
#include "support/fake_suite.h"
#include "workbook/cs_ref_f.h"

namespace torvane::testing {
namespace {

constexpr int32_t kMonthlyTemplate = 7, kQuarterlyTemplate = 8, kDailyTemplate = 5;

Bytes OtherReport() {
    suite::Workbook book;
    book.AddSheet("Assets").SetValue("A1", Variant(100.0));
    book.AddSheet("Debts").SetValue("A1", Variant(200.0));
    return suite::WriteStoredForm(book);
}

// The arguments of one call: report reference, currency, content, sheet, year, month, day, company.
struct Call {
    Variant reference = "资产负债表,001";
    Variant currency = "";
    Variant content = "A1";
    Variant sheet = "1";
    Variant year = 0, month = 0, day = 0;
    Variant company = "";
    Variant Params() const {
        return VariantArray::Vector({reference, currency, content, sheet, year, month, day, company}, 1);
    }
};

struct Base {
    int32_t year = 2008, month = 5, day = 20;
};

class CsRefFTest : public SuiteFixture {
protected:
    CsRefFTest() { Arrange(); }

    // A session, the embedded spreadsheet control, and a retrieval service and catalogue that know the
    // monthly template 7, the quarterly 8 and the daily 5 and fetch the same report for each.
    void Arrange() {
        RegisterSession();
        RegisterFake<FakeLangInfo>(progid::kLangInfo);
        RegisterFake<FakeResLoader>(progid::kResLoader);
        suite::RegisterSheetComponents(ComponentRegistry::Instance());
        suite::RegisterSheetControls(ComponentRegistry::Instance());
        retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
        retrieve->rptGroupId = kMonthlyTemplate;
        retrieve->currencyId = 2;
        retrieve->profile["BaseCurrencyID"] = "1";
        retrieve->csData = OtherReport();
        groups = RegisterFake<FakeRptGroupInfo>(progid::kRptGroupInfo);
        for (const auto& [id, num, cycle] : {std::tuple{kDailyTemplate, "005", 0}, std::tuple{kMonthlyTemplate, "001", 1},
                                             std::tuple{kQuarterlyTemplate, "002", 3}})
            groups->rows->AddRow({id, num, std::string("报表") + num, cycle, int32_t{0}, false, Date()});
    }

    Variant Eval(const Call& call, Base base = {}) {
        status = 0;
        frmCsZQS form;
        return EvalCsRefF(call.Params(), status, form, base.year, base.month, base.day);
    }
    // GetCsData's year, period, day, template, currency and company of the last fetch.
    std::string Fetched() const {
        const auto calls = CallsTo("CsRetrieve", "GetCsData");
        if (calls.empty()) return "no fetch";
        const auto& a = calls.back().args;
        return DebugText(a[1]) + ", " + DebugText(a[2]) + ", " + DebugText(a[3]) + ", " + DebugText(a[4]) + ", " +
               DebugText(a[5]) + ", " + DebugText(a[6]);
    }

    std::shared_ptr<FakeCsRetrieve> retrieve;
    std::shared_ptr<FakeRptGroupInfo> groups;
    int32_t status = 0;
};

const std::string kGeneric = "#指定上报报表年期的数据不存在！";

TEST_F(CsRefFTest, ThePeriodIsAbsoluteOrCountedFromTheBaseDate) {
    struct Case {
        Variant year, month, day;
        Base base;
        std::string fetched;  // year, period, day; or the error text
    };
    const Case cases[] = {
        {0, 0, 0, {}, "Long 2008, Long 5, Date 2008-05-20"},
        {-1, 0, 0, {}, "Long 2007, Long 5, Date 2007-05-20"},
        {8, 3, 15, {}, "Long 1908, Long 3, Date 1908-03-15"},
        {2008, 4, 0, {2008, 1, 31}, "Long 2008, Long 4, Date 2008-04-30"},
        {2008, 2, 0, {2008, 1, 29}, "Long 2008, Long 2, Date 2008-02-28"},  // 28 in a leap year too
        {2009, 2, 0, {2008, 1, 31}, "Long 2009, Long 2, Date 2009-02-28"},
        {0, 0, -1, {2008, 5, 1}, "Long 2008, Long 5, Date 2008-04-30"},  // the day crosses into April
        {"2008", 12.5, "3", {}, "Long 2008, Long 12, Date 2008-12-03"},
        {0, -1, 0, {2008, 1, 20}, kGeneric},  // month 0 is no month
        {2008, 13, 1, {}, kGeneric},
        {2008, 2, 31, {}, kGeneric},
        {"abc", 5, 1, {}, kGeneric},
        {0, 0, 0, {2008, 2, 0}, kGeneric},  // day 0 of the base gives no date
    };
    for (const auto& c : cases) {
        SuiteCalls().clear();
        Call call;
        call.year = c.year;
        call.month = c.month;
        call.day = c.day;
        const Variant value = Eval(call, c.base);
        if (c.fetched.starts_with("#")) {
            EXPECT_EQ(value, Variant(c.fetched)) << c.year << " " << c.month << " " << c.day;
            EXPECT_EQ(status, kCsRefFailed);
            EXPECT_EQ(Fetched(), "no fetch");
        } else {
            EXPECT_EQ(value, Variant(100.0)) << c.year << " " << c.month << " " << c.day;
            EXPECT_EQ(status, 0);
            EXPECT_EQ(Fetched(), c.fetched + ", Long 7, Long 1, String \"01\"");
        }
    }
}

TEST_F(CsRefFTest, KeyCurrencyAndCompanyAreResolvedThroughTheRetrievalService) {
    Call call;
    call.reference = " 资产负债表,m01 ";
    call.currency = " usd ";
    call.company = " 02";
    (void)Eval(call);
    EXPECT_EQ(CallsTo("CsRetrieve", "GetRptGroupID")[0].args[1], Variant("M01"));
    EXPECT_EQ(CallsTo("CsRetrieve", "GetCurrencyID")[0].args[1], Variant("usd"));
    EXPECT_TRUE(CallsTo("CsRetrieve", "ReadProfileValue").empty());
    EXPECT_TRUE(CallsTo("CsRetrieve", "GetCurCompanyNum").empty());
    EXPECT_EQ(Fetched(), "Long 2008, Long 5, Date 2008-05-20, Long 7, Long 2, String \" 02\"");

    SuiteCalls().clear();
    call.reference = "m01";  // no comma: the whole reference is the key
    call.currency = "";
    call.company = "";
    (void)Eval(call);
    EXPECT_EQ(CallsTo("CsRetrieve", "GetRptGroupID")[0].args[1], Variant("M01"));
    EXPECT_EQ(CallsTo("CsRetrieve", "ReadProfileValue")[0].args[1], Variant("BaseCurrencyID"));
    EXPECT_EQ(Fetched(), "Long 2008, Long 5, Date 2008-05-20, Long 7, Long 1, String \"01\"");
}

TEST_F(CsRefFTest, TheSheetIsANumberOrATabName) {
    struct Case {
        Variant sheet;
        Variant value;
    };
    const Case cases[] = {
        {"2", 200.0}, {"0", 100.0}, {" debts ", 200.0}, {"1.6", 200.0},
        {"Equity", Variant::Error(2023)},  // sheet 0: whatever the spreadsheet answers, status untouched
    };
    for (const auto& c : cases) {
        Call call;
        call.sheet = c.sheet;
        EXPECT_EQ(Eval(call), c.value) << c.sheet;
        EXPECT_EQ(status, 0) << c.sheet;
    }
}

TEST_F(CsRefFTest, MissingDataNamesTheMonthOrTheDay) {
    retrieve->csData = Variant::Null();
    Call call;
    call.reference = "利润表,002";
    retrieve->rptGroupId = kQuarterlyTemplate;
    EXPECT_EQ(Eval(call), Variant("#没有2008年5月制作的利润表,002！"));
    EXPECT_EQ(status, kCsRefFailed);
    EXPECT_EQ(Fetched(), "Long 2008, Long 2, Date 2008-05-20, Long 8, Long 1, String \"01\"");

    retrieve->csData = Variant();
    retrieve->rptGroupId = kDailyTemplate;
    call.reference = "资金日报,005";
    call.day = 3;
    EXPECT_EQ(Eval(call), Variant("#没有2008年05月03日制作的资金日报,005！"));
    EXPECT_EQ(Fetched(), "Long -100, Long -100, Date 2008-05-03, Long 5, Long 1, String \"01\"");
}

TEST_F(CsRefFTest, EveryOtherFailureIsAnErrorTextWithTheStatus) {
    struct Case {
        const char* what;
        std::function<void(Call&)> arrange;
        std::string text;
    };
    const Case cases[] = {
        {"empty content", [](Call& c) { c.content = "  "; }, "#公式取数内容参数不能为空"},
        {"unknown template", [this](Call&) { retrieve->rptGroupId = 99; }, "#报表类别不存在！"},
        {"no templates", [this](Call&) { groups->rows = MakeRows({"FRptGroupID"}); }, "#报表类别不存在！"},
        {"a Null company", [](Call& c) { c.company = Variant::Null(); }, kGeneric},
        {"a failing fetch", [this](Call&) { retrieve->Fail("GetCsData"); }, kGeneric},
        {"content that is no workbook", [this](Call&) { retrieve->csData = Bytes{1, 2, 3}; }, kGeneric},
        {"no profile currency", [this](Call&) { retrieve->profile.clear(); }, kGeneric},
    };
    for (const auto& c : cases) {
        Arrange();
        Call call;
        c.arrange(call);
        EXPECT_EQ(Eval(call), Variant(c.text)) << c.what;
        EXPECT_EQ(status, kCsRefFailed) << c.what;
    }
    int32_t status = 5;
    frmCsZQS form;
    EXPECT_EQ(EvalCsRefF(Variant("no array"), status, form, 2008, 5, 20), Variant(kGeneric));
    EXPECT_EQ(status, kCsRefFailed);
    // The evaluation of an empty content asks nothing of the suite.
    SuiteCalls().clear();
    Call empty;
    empty.content = "";
    (void)Eval(empty);
    EXPECT_TRUE(CallsTo("CsRetrieve").empty());
}

TEST_F(CsRefFTest, ABatchWritesEachRowsValueOrErrorAndLeavesTheOtherCell) {
    SetClockForTests(Date::FromCivil(2008, 5, 20));
    int created = 0;
    ComponentRegistry::Instance().Register(std::string(progid::kSpreadsheet), [&created] {
        ++created;
        return std::make_shared<suite::SpreadsheetControl>();
    });
    Variant params = VariantArray::Matrix(0, 2, 0, 2);
    auto& rows = params.MutableArray();
    Call ok;
    Call bad;
    bad.content = "";
    rows(0, 0) = ok.Params();
    rows(1, 0) = bad.Params();
    rows(2, 0) = "no array";
    for (int32_t row = 0; row <= 2; ++row) rows(row, 1) = rows(row, 2) = "kept";

    CsRpt rpt;
    EXPECT_EQ(rpt.Cs_REF_F(params, 0, 4, 0), 1);
    SetClockForTests(std::nullopt);

    const auto& out = params.ArrayValue();
    EXPECT_EQ(out(0, 1), Variant(100.0));
    EXPECT_EQ(out(0, 2), Variant("kept"));
    EXPECT_EQ(out(1, 1), Variant("kept"));
    EXPECT_EQ(out(1, 2), Variant("#公式取数内容参数不能为空"));
    EXPECT_EQ(out(2, 1), Variant("kept"));
    EXPECT_EQ(out(2, 2), Variant(kGeneric));
    EXPECT_EQ(created, 1);  // one hidden form for the batch
    EXPECT_EQ(Fetched(), "Long 2008, Long 4, Date 2008-04-20, Long 7, Long 1, String \"01\"");

    Variant notAMatrix = VariantArray::Vector({ok.Params()});
    EXPECT_THROW(rpt.Cs_REF_F(notAMatrix), ComError);
}

// The whole road on a real store: a saved report is fetched by its template number, and a key that tries to
// reach into the store's query finds nothing.
class CsRefFOnTheStoreTest : public SuiteTest {};

TEST_P(CsRefFOnTheStoreTest, ASavedReportIsFetchedAndAQuotedKeyFindsNothing) {
    RecordingUiGuard ui;
    CsRpt rpt;
    ASSERT_TRUE(rpt.SaveRptData(kMonthlyId, "01", kRmb, 2008, 5, Date::FromCivil(2008, 5, 20),
                                Variant(XlsxContent("五月的数据"))));
    Variant params = VariantArray::Matrix(1, 2, 0, 2);
    Call fetch;
    fetch.reference = "资产负债表,M01";
    fetch.year = 2008;
    fetch.month = 5;
    fetch.day = 31;
    params.MutableArray()(1, 0) = fetch.Params();
    fetch.reference = "资产负债表,M01' OR '1'='1";
    params.MutableArray()(2, 0) = fetch.Params();

    EXPECT_EQ(rpt.Cs_REF_F(params), 1);
    EXPECT_EQ(params.ArrayValue()(1, 1), Variant("五月的数据"));
    EXPECT_EQ(params.ArrayValue()(2, 2), Variant("#报表类别不存在！"));
    EXPECT_TRUE(ui->errors.empty());
}

TORVANE_ON_BOTH_ENGINES(CsRefFOnTheStoreTest);

}  // namespace
}  // namespace torvane::testing
