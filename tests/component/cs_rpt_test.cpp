// The methods of CsRpt against fakes: rights and refusals, opening, audits, exchange, saving, the converter's life.
#include "component/cs_rpt.h"

#include <functional>

#include <gtest/gtest.h>

#include "component/rights.h"
#include "floor/component_state.h"
#include "floor/wait_cursor.h"
#include "platform/os/os.h"
#include "support/fake_grid.h"
#include "support/fake_sheet_controls.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::CallTexts;
using testing::FakeCsWin;
using testing::FakeRptSampleUpdate;
using testing::FakeSecurityInfo;
using testing::FakeVersionConvert;
using testing::FakeViewExchange;
using testing::FakeViewRelation;
using testing::RegisterFake;

// Remembers how many wait cursors were begun while the exchange ran.
struct TimedExchange : FakeViewExchange {
    int32_t waitCursors = -1;
    Variant ReceiveModel(const std::string& systemName) override {
        waitCursors = WaitCursorCount();
        return FakeViewExchange::ReceiveModel(systemName);
    }
    Variant MakeData(const std::string& systemName) override {
        waitCursors = WaitCursorCount();
        return FakeViewExchange::MakeData(systemName);
    }
};

Variant OpenList() {
    auto list = VariantArray::Matrix(0, 0, 0, 1);
    list(0, 1) = VariantArray::Vector({8, "Balance Sheet", "", 2008, 5, Date()});
    return list;
}

class CsRptTest : public testing::SuiteFixture {
protected:
    CsRptTest() {
        testing::RegisterSession();
        security = RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
        converter = RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
        converter->oldForm = Bytes{9, 9};
        session = RegisterFake<FakeCsWin>(progid::kCsWin);
        exchange = RegisterFake(progid::kViewExchange, std::make_shared<TimedExchange>());
        relation = RegisterFake<FakeViewRelation>(progid::kViewRelation);
        sampleUpdate = RegisterFake<FakeRptSampleUpdate>(progid::kRptSampleUpdate);
        // An empty catalogue, for the dialogs that the list methods show.
        RegisterFake<testing::FakeRptGroupInfo>(progid::kRptGroupInfo);
        RegisterFake<testing::FakeCurrencyInfo>(progid::kCurrencyInfo);
        RegisterFake<testing::FakeCsRetrieve>(progid::kCsRetrieve);
        testing::RegisterFakeGrid();
        testing::RegisterFakeSheetControls();
        rpt = std::make_unique<CsRpt>();
    }
    std::shared_ptr<FakeSecurityInfo> security;
    std::shared_ptr<FakeVersionConvert> converter;
    std::shared_ptr<FakeCsWin> session;
    std::shared_ptr<TimedExchange> exchange;
    std::shared_ptr<FakeViewRelation> relation;
    std::shared_ptr<FakeRptSampleUpdate> sampleUpdate;
    std::unique_ptr<CsRpt> rpt;
};

TEST_F(CsRptTest, ARefusedRightShowsOneMessageAndChangesNothing) {
    struct Case {
        const char* method;
        size_t arity;  // arguments of the late-bound call: the open list, then the view text
        int32_t right;
        std::string message;
        Variant refusal;
        std::function<Variant(CsRpt&, Variant&, std::string&)> call;
    };
    const Variant kFalse(false), kZero(int16_t{0});
    const Case cases[] = {
        {"CsRevModule", 0, right::kReceiveTemplates, "你没有接收合并报表模板的权限！", kFalse,
         [](CsRpt& r, Variant&, std::string&) { return Variant(r.CsRevModule()); }},
        {"CsRevFormula", 2, right::kModifyTemplate, "你没有修改合并报表模板的权限！", kZero,
         [](CsRpt& r, Variant& list, std::string& view) { return r.CsRevFormula(list, view); }},
        {"DelModult", 0, right::kDeleteTemplate, "您没有删除上报报表模板的权限！", kFalse,
         [](CsRpt& r, Variant&, std::string&) { return Variant(r.DelModult()); }},
        {"CsFillData", 2, right::kFillData, "你没有制作合并报表的权限！", kZero,
         [](CsRpt& r, Variant& list, std::string& view) { return r.CsFillData(list, view); }},
        {"ViewCsRpt", 2, right::kView, "您没有查询上报报表的权限！", kZero,
         [](CsRpt& r, Variant& list, std::string& view) { return r.ViewCsRpt(list, view); }},
        {"CsHandinData", 0, right::kHandInData, "您没有上报数据的权限！", kFalse,
         [](CsRpt& r, Variant&, std::string&) { return Variant(r.CsHandinData()); }},
        {"RptCsCheckAll", 0, right::kHandInData, "您没有上报数据的权限！", kFalse,
         [](CsRpt& r, Variant&, std::string&) { return Variant(r.RptCsCheckAll()); }},
        {"CsDelRpt", 1, right::kDeletePeriodData, "你没有删除合并报表的权限！", kFalse,
         [](CsRpt& r, Variant& list, std::string&) { return Variant(r.CsDelRpt(list)); }},
    };
    security->answer = 0;
    for (const auto& c : cases) {
        for (bool lateBound : {false, true}) {
            testing::SuiteCalls().clear();
            ui->messages.clear();
            Component().ReportOpened = true;
            Component().HaveOpenRptInfo = "previous copy";
            Variant list = OpenList();
            std::string view = "as it came";
            Variant result;
            if (lateBound) {
                std::vector<Variant> args{list, view};
                args.resize(c.arity);
                result = rpt->Invoke(c.method, args);
                if (args.size() == 2) {
                    EXPECT_EQ(args[1], Variant(view)) << c.method;
                }
            } else {
                result = c.call(*rpt, list, view);
                EXPECT_EQ(view, "as it came") << c.method;
            }
            EXPECT_EQ(result, c.refusal) << c.method;
            EXPECT_EQ(ui->messages, std::vector<std::string>{c.message}) << c.method;
            ASSERT_EQ(CallsTo("SecurityInfo", "AccessCheck").size(), 1u) << c.method;
            EXPECT_EQ(CallsTo("SecurityInfo", "AccessCheck")[0].args.at(3), Variant(c.right)) << c.method;
            EXPECT_TRUE(Component().ReportOpened) << c.method;
            EXPECT_EQ(Component().HaveOpenRptInfo, Variant("previous copy")) << c.method;
            EXPECT_TRUE(CallsTo("ViewExchange").empty()) << c.method;
        }
    }
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(CsRptTest, OpeningMethodsStartFreshAndCopyTheOpenList) {
    using Opening = Variant (CsRpt::*)(Variant&, std::string&);
    for (Opening method : {&CsRpt::CsRevFormula, &CsRpt::CsFillData, &CsRpt::ViewCsRpt}) {
        // What an earlier call opened is not handed back again.
        Component().ReportOpened = true;
        Component().OpenedContent = Bytes{1};
        Component().OpenedViewInfo = "earlier report";
        Variant list = OpenList();
        std::string view = "as it came";
        EXPECT_TRUE(((*rpt).*method)(list, view).IsNull());
        EXPECT_EQ(view, "as it came");
        EXPECT_FALSE(Component().ReportOpened);
        EXPECT_EQ(Component().HaveOpenRptInfo, list);
        list = Variant();
        EXPECT_TRUE(Component().HaveOpenRptInfo.IsArray());  // a copy, not a reference
    }
    Variant other = VariantArray::Vector({1});
    Component().ReportOpened = true;
    EXPECT_TRUE(rpt->CsDelRpt(other));
    EXPECT_EQ(Component().HaveOpenRptInfo, other);
    EXPECT_TRUE(Component().ReportOpened);  // deletion is no opening
    for (auto method : {&CsRpt::DelModult, &CsRpt::RptCsCheckAll, &CsRpt::RptCsInAudit}) {
        EXPECT_TRUE(((*rpt).*method)());
        EXPECT_EQ(Component().HaveOpenRptInfo, other);
        EXPECT_TRUE(Component().ReportOpened);
    }
}

TEST_F(CsRptTest, TheAuditsAskNoRight) {
    security->answer = 0;
    relation->answer = false;  // the check's answer is not passed on
    EXPECT_TRUE(rpt->RptCsInAudit());
    EXPECT_TRUE(rpt->RptCsOutAudit());
    EXPECT_TRUE(CallsTo("SecurityInfo").empty());
    EXPECT_EQ(CallTexts("ViewRelation"),
              (std::vector<std::string>{"ViewRelation.SetoCsWin(Object)", "ViewRelation.Check()"}));
    EXPECT_EQ(relation->session, session);
    EXPECT_EQ(session->login->systemName, "bb");
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CsRptTest, TheExchangeRunsWithTheSessionAndWithoutTheHourglass) {
    exchange->answer = false;  // ignored
    const std::pair<bool (CsRpt::*)(), std::string> cases[] = {
        {&CsRpt::CsRevModule, "ViewExchange.ReceiveModel(String \"bb\")"},
        {&CsRpt::CsHandinData, "ViewExchange.MakeData(String \"bb\")"},
    };
    for (const auto& [method, call] : cases) {
        testing::SuiteCalls().clear();
        ui->pointers.clear();
        exchange->waitCursors = -1;
        EXPECT_TRUE(((*rpt).*method)()) << call;
        EXPECT_EQ(CallTexts("ViewExchange"), (std::vector<std::string>{"ViewExchange.SetoCsWin(Object)", call}));
        EXPECT_EQ(exchange->session, session);
        EXPECT_EQ(exchange->waitCursors, 0) << call;
        EXPECT_EQ(ui->pointers, (std::vector<int16_t>{11, 0})) << call;
    }
    EXPECT_EQ(session->created, 1);  // connected once, then kept
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(CsRptTest, AFailingStepIsReportedOnceAndEndsTheHourglass) {
    ComponentRegistry::Instance().Unregister(progid::kViewExchange);
    relation->Fail("Check");
    EXPECT_FALSE(rpt->CsRevModule());
    EXPECT_FALSE(rpt->RptCsOutAudit());
    ASSERT_EQ(ui->errors.size(), 2u);
    EXPECT_EQ(ui->errors[0].Number(), errc::kCannotCreateObject);
    EXPECT_EQ(WaitCursorCount(), 0);
    EXPECT_EQ(ScreenPointer(), 0);
}

TEST_F(CsRptTest, SavingATemplateHandsTheStoredFormBackToTheHost) {
    for (bool stored : {true, false}) {
        sampleUpdate->answer = stored;
        int32_t id = 7;
        Variant content = Bytes{1, 2};
        EXPECT_EQ(rpt->SaveRptSample(id, content), stored);
        EXPECT_EQ(content, Variant(Bytes{9, 9}));  // also when the store said no
        EXPECT_EQ(id, 7);
        EXPECT_EQ(CallsTo("VersionConvert").back().args, (std::vector<Variant>{Bytes{1, 2}, true}));
        EXPECT_EQ(sampleUpdate->saved->GetField("FRptContent"), Variant(Bytes{9, 9}));
        EXPECT_EQ(sampleUpdate->saved->GetField("FRptGroupID"), Variant(7));
    }
    converter->Fail("BackToOldVertion");
    int32_t id = 7;
    Variant content = Bytes{1, 2};
    EXPECT_FALSE(rpt->SaveRptSample(id, content));
    EXPECT_EQ(content, Variant(Bytes{1, 2}));
    EXPECT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(WaitCursorCount(), 0);
}

TEST_F(CsRptTest, SavingReportDataStoresANewRecordInPropertyOrder) {
    const Date given = Date::FromCivil(2008, 11, 8);
    const Date undated = Date::FromCivil(1900, 1, 1);
    const std::pair<int32_t, Date> cases[] = {{2008, undated}, {-100, given}, {0, given}};
    for (const auto& [year, storedDay] : cases) {
        testing::SuiteCalls().clear();
        EXPECT_TRUE(rpt->SaveRptData(7, "01", 1, year, year == 2008 ? 5 : -100, given, Bytes{1, 2})) << year;
        EXPECT_EQ(CallsTo("VersionConvert").at(0).args, (std::vector<Variant>{Bytes{1, 2}, true}));
        const std::string period = year == 2008 ? "5" : "-100";
        const std::vector<std::string> expected = {
            "CsRptContent.SetRptGroupID(Long 7)",
            "CsRptContent.SetRptType(Integer 1)",
            "CsRptContent.SetCurrencyID(Long 1)",
            "CsRptContent.SetCompanyNum(String \"01\")",
            "CsRptContent.SetYear(Long " + std::to_string(year) + ")",
            "CsRptContent.SetPeriod(Long " + period + ")",
            "CsRptContent.SetDay(" + DebugText(storedDay) + ")",
            "CsRptContent.SetRptContent(Bytes(2))",
            "CsRptContent.SetIsChecked(False)",
            "CsRptContent.Save()",
        };
        EXPECT_EQ(CallTexts("CsRptContent"), expected) << year;
        EXPECT_EQ(session->rptObjects->rptContentSet->created.back()->rptContent, Variant(Bytes{9, 9}));
    }
    EXPECT_EQ(session->created, 1);

    session->rptObjects->rptContentSet->Fail("CreateNew");
    EXPECT_FALSE(rpt->SaveRptData(7, "01", 1, 2008, 5, given, Bytes{1, 2}));
    EXPECT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(WaitCursorCount(), 0);
}

// A year above 0 names a period: one beyond the twelfth is refused with one message and nothing reaches the
// store, whatever the year.
TEST_F(CsRptTest, ReportDataOfAnImpossiblePeriodIsNotSaved) {
    const std::pair<int32_t, int32_t> periods[] = {{2008, 13}, {2008, 0}, {2008, -100}, {1989, 13}, {2101, 0}};
    for (const auto& [year, period] : periods) {
        EXPECT_FALSE(rpt->SaveRptData(7, "01", 1, year, period, Date::FromCivil(2008, 11, 8), Bytes{1, 2}))
            << year << " " << period;
    }
    EXPECT_EQ(ui->messages, std::vector<std::string>(5, "请指定1至12之间的月份！"));
    EXPECT_TRUE(ui->errors.empty());
    EXPECT_TRUE(CallsTo("CsRptContent").empty());
    EXPECT_TRUE(CallsTo("VersionConvert").empty());
    EXPECT_EQ(WaitCursorCount(), 0);
}

TEST_F(CsRptTest, TerminatingAnyObjectTakesTheConverterAndSessionFromAll) {
    EXPECT_TRUE(rpt->RptCsOutAudit());
    ASSERT_TRUE(Component().CsWinSession);
    auto second = std::make_unique<CsRpt>();
    EXPECT_EQ(converter->created, 2);
    second.reset();
    EXPECT_FALSE(Component().VersionConverter);
    EXPECT_FALSE(Component().CsWinSession);

    int32_t id = 7;
    Variant content = Bytes{1, 2};
    EXPECT_FALSE(rpt->SaveRptSample(id, content));
    EXPECT_EQ(content, Variant(Bytes{1, 2}));
    EXPECT_FALSE(rpt->SaveRptData(7, "01", 1, 2008, 5, Date(), Bytes{1, 2}));
    ASSERT_EQ(ui->errors.size(), 2u);
    EXPECT_EQ(ui->errors[0].Number(), errc::kObjectNotSet);
    EXPECT_TRUE(CallsTo("CsRptContent").empty());

    EXPECT_TRUE(rpt->RptCsOutAudit());  // the session is connected again on the next need
    EXPECT_EQ(session->created, 2);
    CsRpt third;  // only a new object brings a converter back
    EXPECT_TRUE(rpt->SaveRptSample(id, content));
}

TEST_F(CsRptTest, CreationFailsWithoutAConverter) {
    ComponentRegistry::Instance().Unregister(progid::kVersionConvert);
    try {
        CsRpt failing;
        FAIL() << "created without a converter";
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), errc::kCannotCreateObject);
    }
}

}  // namespace
}  // namespace torvane
