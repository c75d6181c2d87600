// The report page properties: names in any case, the hand-over to the function driver and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/date_functions.h"
#include "support/fake_suite.h"
#include "workbook/page_properties.h"

namespace torvane::testing {
namespace {

// The page properties are shared state that outlives a single call, so the tests set or clear what
// they rely on instead of assuming defaults.
class PagePropertiesTest : public SuiteFixture {
protected:
    PagePropertiesTest() { RegisterSession(); }

    // The order matters: CreateFuncDriver looks the driver up in the registry, so the fake has to
    // be registered before it. The same fake is returned, so a test can set its answers and
    // failures afterwards.
    std::shared_ptr<FakeFuncInfo> RegisterDriver() {
        auto driver = RegisterFake<FakeFuncInfo>(progid::kFuncInfo);
        CreateFuncDriver();
        return driver;
    }
};

TEST_F(PagePropertiesTest, NamesMatchInAnyCaseAndValuesConvertToTheirKind) {
    PageProperties().RptYear = 1999;
    PageProperties().IncludeVoucher = "Y";
    // The last three fields are the state expected after one assignment. Listing all of them in
    // each case also shows that setting one property leaves the other two alone.
    struct Case {
        const char* name;
        Variant value;
        int32_t year;
        const char* beginDate;
        const char* voucher;
    };
    // A value that cannot be converted leaves the property as it was, and so does Null for a text.
    // A date becomes year-month-day text, with the time added only when there is one: half a day
    // past 2008-05-31 reads 12:00:00.
    const Case cases[] = {
        {"rptyear", "2008", 2008, "", "Y"},
        {"RptYear", "abc", 1999, "", "Y"},            // no number: unchanged
        {"RPTYEAR", 2008.5, 2008, "", "Y"},           // halves to even
        {"RptYears", 2008, 1999, "", "Y"},            // no such property
        {"IncludeVoucher", Variant::Null(), 1999, "", "Y"},
        {"includevoucher", 5, 1999, "", "5"},
        {"RptBeginDate", Date::FromCivil(2008, 5, 31), 1999, "2008-05-31", "Y"},
        {"RptBeginDate", Date(Date::FromCivil(2008, 5, 31).Serial() + 0.5), 1999, "2008-05-31 12:00:00", "Y"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same values, because an assignment made by the previous one
        // would otherwise remain and pass for an unchanged property.
        PageProperties().RptYear = 1999;
        PageProperties().RptBeginDate.clear();
        PageProperties().IncludeVoucher = "Y";
        SetPageProperty(c.name, c.value);
        EXPECT_EQ(PageProperties().RptYear, c.year) << c.name << " " << c.value;
        EXPECT_EQ(PageProperties().RptBeginDate, c.beginDate) << c.name << " " << c.value;
        EXPECT_EQ(PageProperties().IncludeVoucher, c.voucher) << c.name << " " << c.value;
    }
}

TEST_F(PagePropertiesTest, TheHandOverSetsEveryPropertyPushesThemInOrderAndAnswersTheDriversStatus) {
    auto driver = RegisterDriver();
    // The two answers travel separately: the result comes back through the reference argument and
    // the status as the return value. Distinct numbers show that they are not mixed up.
    driver->result = 42.0;
    driver->status = 7;
    PageProperties().CurPropsString = "left over";  // nothing sets it; the driver still gets what it holds
    Variant params = VariantArray::Vector({Variant("RptYear")});
    Variant result;

    // The period runs from 4 to 6, and these become RptPeriod and RptEndPeriod. The single date
    // fills both the begin and the end date.
    const int32_t status = HandToFuncDriver("rptParam", params, result, nullptr,
                                            AuditPeriod{2008, 4, 6, Date::FromCivil(2008, 5, 20)});

    EXPECT_EQ(status, 7);
    EXPECT_EQ(result, Variant(42.0));
    // The order is part of what is checked. All properties must reach the driver before CallFunc,
    // which evaluates with them. The function name arrives in capitals, and the null object is
    // passed as Nothing.
    const std::vector<std::string> expected = {
        R"(FuncInfo.SetProperties(String "DefPropsString", String "Store=fake.db;Session=fake-token;Language=CHS;"))",
        R"(FuncInfo.SetProperties(String "ZqsPagePropsString", String ""))",
        R"(FuncInfo.SetProperties(String "CurPropsString", String "left over"))",
        R"(FuncInfo.SetProperties(String "RptYear", Long 2008))",
        R"(FuncInfo.SetProperties(String "RptPeriod", Long 4))",
        R"(FuncInfo.SetProperties(String "RptBeginDate", String "2008-05-20"))",
        R"(FuncInfo.SetProperties(String "RptEndDate", String "2008-05-20"))",
        R"(FuncInfo.SetProperties(String "IncludeVoucher", String "N"))",
        R"(FuncInfo.SetProperties(String "RptEndPeriod", Long 6))",
        R"(FuncInfo.SetProperties(String "RptCurCurrency", String ""))",
        R"(FuncInfo.SetProperties(String "RptType", Long 8))",
        R"(FuncInfo.CallFunc(String "RPTPARAM", Array(0 To 0), Nothing))",
    };
    EXPECT_EQ(CallTexts("FuncInfo"), expected);
}

TEST_F(PagePropertiesTest, ADailyReportGivesZerosAndARefusedNameDoesNotStopThePush) {
    auto driver = RegisterDriver();
    // From here on each SetProperties call fails, not just one of them.
    driver->Fail("SetProperties");
    Variant params, result;
    (void)HandToFuncDriver("F", params, result, nullptr, AuditPeriod{0, 0, 0, Date::FromCivil(2008, 5, 20)});
    // All eleven properties are still tried, and the function is called afterwards, so a driver
    // that does not know a name can still evaluate.
    EXPECT_EQ(CallsTo("FuncInfo", "SetProperties").size(), 11u);
    EXPECT_EQ(CallsTo("FuncInfo", "CallFunc").size(), 1u);
    // The year stays 0 and is not filled in from the date, although the date holds 2008.
    EXPECT_EQ(PageProperties().RptYear, 0);
    EXPECT_EQ(PageProperties().RptPeriod, 0);
    EXPECT_EQ(PageProperties().RptEndPeriod, 0);
}

TEST_F(PagePropertiesTest, WithoutADriverTheHandOverFailsAndNothingIsPushed) {
    // No fake is registered in this test, so the creation leaves the driver null without raising
    // anything. The error appears only when the driver is needed.
    CreateFuncDriver();  // the suite has no function driver: no error yet
    EXPECT_EQ(PageProperties().FuncDriver, nullptr);
    Variant params, result;
    try {
        (void)HandToFuncDriver("F", params, result, nullptr, AuditPeriod{});
        // Reaching this line means that no error was thrown. Without it the test would pass
        // silently in that case.
        ADD_FAILURE() << "the hand-over succeeded without a driver";
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), errc::kObjectNotSet);
    }
    // The properties are filled in before the driver is needed, so a failed hand-over still leaves
    // them changed for whoever reads them next.
    EXPECT_EQ(PageProperties().IncludeVoucher, "N");  // the properties were set all the same
}

}  // namespace
}  // namespace torvane::testing
