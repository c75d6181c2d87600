// The members that the component's services do not reach from outside: the cross-report fetch lookups, the
// session object's sets and item data, and what the trace shows of a call.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/automation/component_registry.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/func_info.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/session_string.h"
#include "suite/objects/cs_win_object.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {
namespace {

using testing::kDailyId;
using testing::kMonthlyId;
using testing::kRmb;

class BusinessObjectsTest : public testing::SuiteTest {
protected:
    std::shared_ptr<CsWin> Connected() {
        auto csWin = CreateObject<CsWin>(progid::kCsWin);
        csWin->Login()->SetSystemName("bb");
        csWin->Login()->SetsDsn(keeperProps);
        return csWin;
    }
    void SaveReport(int32_t id, int32_t year, int32_t period, Date day, const std::string& label) {
        auto record = Connected()->RptObjects()->RptContentSet()->CreateNew();
        record->SetRptGroupID(id);
        record->SetRptType(1);
        record->SetCurrencyID(kRmb);
        record->SetCompanyNum("01");
        record->SetYear(year);
        record->SetPeriod(period);
        record->SetDay(day);
        record->SetRptContent(Variant(testing::StoredContent(label)));
        record->Save();
    }
};

TEST_P(BusinessObjectsTest, CrossReportLookupsAnswerFromTheStore) {
    auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "M01"), Variant(kMonthlyId));
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "m01"), Variant(kMonthlyId));
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "X99"), Variant(0));
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "M01' OR '1'='1"), Variant(0));
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "x'; DELETE FROM templates; --"), Variant(0));
    EXPECT_EQ(retrieve->GetRptGroupID(keeperProps, "Q01"), Variant(testing::kQuarterlyId));
    EXPECT_EQ(retrieve->GetCurrencyID(keeperProps, "USD"), Variant(testing::kUsd));
    EXPECT_EQ(retrieve->GetCurrencyID(keeperProps, "EUR"), Variant(0));
    EXPECT_EQ(retrieve->GetCurCompanyNum(keeperProps), Variant("01"));
    EXPECT_EQ(retrieve->ReadProfileValue(keeperProps, "BaseCurrencyID"), Variant("1"));

    const Date day = Date::FromCivil(2008, 11, 8);
    SaveReport(kMonthlyId, 2008, 5, Date::FromCivil(1900, 1, 1), "May");
    SaveReport(kDailyId, -100, -100, day, "day");
    int32_t year = 2008, period = 5, id = kMonthlyId, currency = kRmb;
    Date any = day;
    std::string company = "01";
    EXPECT_EQ(retrieve->GetCsData(keeperProps, year, period, any, id, currency, company),
              Variant(testing::StoredContent("May")));
    // A second report of the period under another day: the first stored is the one, whatever the days say.
    SaveReport(kMonthlyId, 2008, 5, Date::FromCivil(1899, 12, 31), "May again");
    EXPECT_EQ(retrieve->GetCsData(keeperProps, year, period, any, id, currency, company),
              Variant(testing::StoredContent("May")));
    period = 6;
    EXPECT_TRUE(retrieve->GetCsData(keeperProps, year, period, any, id, currency, company).IsNull());
    year = period = -100;
    id = kDailyId;
    EXPECT_EQ(retrieve->GetCsData(keeperProps, year, period, any, id, currency, company),
              Variant(testing::StoredContent("day")));
}

TEST_P(BusinessObjectsTest, TheSessionObjectNamesTheCompanyAndFindsCompaniesAndCurrencies) {
    auto csWin = Connected();
    EXPECT_EQ(csWin->sysparam()->GetCompanyNum(), "01");
    auto company = std::dynamic_pointer_cast<CompanyObject>(csWin->CompanyObjects()->CompanySet()->GetDetailByNum("01"));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->Info().parentNumber, "00");
    auto currency = std::dynamic_pointer_cast<CurrencyObject>(csWin->CurrencySet()->GetDetailByID(testing::kHkd));
    ASSERT_TRUE(currency);
    EXPECT_EQ(currency->Info().number, "HKD");
    EXPECT_THROW((void)csWin->CompanyObjects()->CompanySet()->GetDetailByNum("99"), ComError);
    EXPECT_THROW((void)csWin->CurrencySet()->GetDetailByID(0), ComError);
    EXPECT_THROW((void)csWin->RptObjects()->RptContentSet()->GetDetail(" FRptGroupID=1"), ComError);

    csWin->Login()->SetsDsn("");
    EXPECT_THROW((void)csWin->sysparam()->GetCompanyNum(), ComError);
}

TEST_P(BusinessObjectsTest, ABadRecordIsRefusedBeforeAnythingIsStored) {
    auto record = Connected()->RptObjects()->RptContentSet()->CreateNew();
    EXPECT_THROW(record->SetRptContent(Variant("text is no workbook")), ComError);
    record->SetRptGroupID(kMonthlyId);
    record->SetCompanyNum("01");
    record->SetCurrencyID(kRmb);
    EXPECT_THROW(record->Save(), ComError);  // no content
    record->SetRptContent(Variant(Bytes{'T', 'V', 'W', 'B', 1, 0}));
    EXPECT_THROW(record->Save(), ComError);  // no whole workbook
    record->SetRptContent(Variant(testing::StoredContent("x")));
    record->SetRptGroupID(55);
    EXPECT_THROW(record->Save(), ComError);  // no such template
    record->SetRptGroupID(kMonthlyId);
    record->SetCurrencyID(42);
    EXPECT_THROW(record->Save(), ComError);  // no such currency
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    EXPECT_FALSE(info->IsExists(keeperProps, ""));
}

// Nothing of a period that cannot be is stored, whoever asks: beyond a cycle's periods, or a daily report
// that is not in the daily form, and the reverse. Any year holds a period, the year 0 too, which keeps its day.
TEST_P(BusinessObjectsTest, AReportOfAnImpossiblePeriodIsNotStored) {
    const struct {
        int32_t id, year, period;
    } cases[] = {{kMonthlyId, 2008, 13}, {kMonthlyId, 2008, 0},     {testing::kQuarterlyId, 2008, 5},
                 {kMonthlyId, 0, 13},    {kMonthlyId, 1989, 0},
                 {kDailyId, 2008, 5},    {kMonthlyId, -100, -100}};
    for (const auto& c : cases) {
        try {
            SaveReport(c.id, c.year, c.period, Date::FromCivil(2008, 11, 8), "impossible");
            ADD_FAILURE() << c.id << " " << c.year << " " << c.period << " was stored";
        } catch (const ComError& refused) {
            EXPECT_EQ(refused.Number(), suite_errc::kBadInput);
            EXPECT_EQ(refused.Description(), "请指定1至12之间的月份！");
        }
    }
    auto count = OpenStore(store)->Prepare("SELECT COUNT(*) FROM report_data");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Int(0), 0);
    SaveReport(testing::kQuarterlyId, 2100, 4, Date::FromCivil(1900, 1, 1), "the last quarter");
    SaveReport(kMonthlyId, 1989, 1, Date::FromCivil(1900, 1, 1), "a month before the year box's first");
    SaveReport(kMonthlyId, 0, 5, Date::FromCivil(2008, 11, 8), "the year 0");
}

TEST_P(BusinessObjectsTest, ItemDataAnswersByPeriodOrByDay) {
    admin::ItemDataRow period{"01", "1001", "RMB", 0, 2008, 4, std::nullopt, 100, 110, 20, 220};
    admin::ItemDataRow daily{"01", "1001", "RMB", 0, 0, 0, Date::FromCivil(2008, 3, 31), 1, 2, 3, std::nullopt};
    admin::SetItemData(store, period);
    admin::SetItemData(store, daily);
    auto items = Connected()->RptObjects()->ItemDataSet();

    auto query = items->CreateNew();
    query->SetCompanyNum("01");
    query->SetItemNum(Variant(1001));  // the number as the spreadsheet passes it
    query->SetCurrencyNum("RMB");
    query->SetDataClass(0);
    query->SetYear(2008);
    query->SetPeriod(4);
    query->SetDataType(4);
    auto answer = items->GetDetailByObject(query);
    EXPECT_EQ(answer->DataType(), 4);
    EXPECT_EQ(answer->AccuAmount(), Variant(220.0));
    EXPECT_EQ(answer->YearBeginAmount(), Variant(100.0));

    auto byDay = items->CreateNew();
    byDay->SetCompanyNum("01");
    byDay->SetItemNum(Variant("1001"));
    byDay->SetCurrencyNum("RMB");
    byDay->SetDay(Date::FromCivil(2008, 3, 31));
    byDay->SetDataType(3);
    EXPECT_EQ(items->GetDetailByObject(byDay)->Amount(), Variant(3.0));
    EXPECT_TRUE(items->GetDetailByObject(byDay)->AccuAmount().IsEmpty());

    query->SetPeriod(5);
    EXPECT_THROW((void)items->GetDetailByObject(query), ComError);
}

TEST_P(BusinessObjectsTest, TheTraceShowsNoSessionStringAndContentOnlyBySize) {
    testing::TempDir traceDir;
    const std::string trace = traceDir.File("trace.jsonl");
    CallTrace::Open(trace);
    auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
    (void)retrieve->GetCurCompanyNum(keeperProps);
    SaveReport(kMonthlyId, 2008, 5, Date::FromCivil(1900, 1, 1), "content to be hidden");
    try {
        (void)retrieve->GetCurCompanyNum("Store=" + store + ";Session=forged;");
    } catch (const ComError&) {
    }
    CallTrace::Open("");
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("«PropsString»"), std::string::npos) << text.str();
    const std::string size = "\"bytes\":" + std::to_string(testing::StoredContent("content to be hidden").size());
    EXPECT_NE(text.str().find(size), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"error\""), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find(ParseSessionString(keeperProps)->token), std::string::npos);
    EXPECT_EQ(text.str().find("forged"), std::string::npos);
    EXPECT_EQ(text.str().find("content to be hidden"), std::string::npos);
}

TEST_P(BusinessObjectsTest, TheTraceMasksTheSessionStringByItsValueWhereverItStands) {
    testing::TempDir traceDir;
    const std::string trace = traceDir.File("trace.jsonl");
    CallTrace::Open(trace);
    const std::string token = ParseSessionString(keeperProps)->token;
    auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
    int32_t year = 2008, period = 5, id = kMonthlyId, currency = kRmb;
    Date day = Date::FromCivil(1900, 1, 1);
    // The session string, or its token alone, handed to a member as a CS_REF_F company number.
    for (const std::string& company : {keeperProps, "(" + token + ")"}) {
        std::string asCompany = company;
        (void)retrieve->GetCsData(keeperProps, year, period, day, id, currency, asCompany);
    }
    // A page property that is meant for the session string but holds an empty text is that empty text.
    auto driver = CreateObject<FuncInfo>(progid::kFuncInfo);
    driver->SetProperties("DefPropsString", Variant(""));
    driver->SetProperties("CurPropsString", Variant(keeperProps));
    CallTrace::Open("");
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find(token), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(R"("args":["DefPropsString",""])"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(R"("args":["CurPropsString","«PropsString»"])"), std::string::npos) << text.str();
}

TEST_P(BusinessObjectsTest, ATextThatIsNoUtf8IsTracedAndTheCallStillAnswers) {
    testing::TempDir traceDir;
    const std::string trace = traceDir.File("trace.jsonl");
    CallTrace::Open(trace);
    auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
    Variant answer;
    EXPECT_NO_THROW(answer = retrieve->GetRptGroupID(keeperProps, "M01\xff"));
    CallTrace::Open("");
    EXPECT_EQ(answer, Variant(0));
    std::ifstream in(trace);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find("M01\xef\xbf\xbd"), std::string::npos) << line;
}

TORVANE_ON_BOTH_ENGINES(BusinessObjectsTest);

}  // namespace
}  // namespace torvane::suite
