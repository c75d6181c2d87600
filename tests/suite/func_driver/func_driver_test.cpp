// The spreadsheet function driver: page properties read in any case, and the session string kept secret.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/automation/conversions.h"
#include "suite/func_driver/func_driver_object.h"
#include "suite/sheet/model/error_values.h"
#include "suite/suite_fixture.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {
namespace {

struct Answer {
    int32_t status;
    Variant result;
};

Answer Call(FuncInfoObject& driver, std::string name, Variant params) {
    Variant result;
    const int32_t status = CLng(driver.CallFunc(name, params, result, nullptr));
    return {status, result};
}

TEST(FuncDriverTest, RptParamReadsThePagePropertiesInAnyCase) {
    FuncInfoObject driver;
    driver.SetProperties("RptYear", 2008);
    driver.SetProperties("RptBeginDate", "2008-05-20");
    EXPECT_EQ(driver.Properties("rptyear"), Variant(2008));
    EXPECT_EQ(driver.Properties("RptPeriod"), Variant());

    struct Case {
        const char* function;
        Variant params;
        int32_t status;
        Variant result;
    };
    const Case cases[] = {
        {"RPTPARAM", VariantArray::Vector({Variant("RPTYEAR")}), func_status::kDone, 2008},
        {"rptparam", VariantArray::Vector({Variant("RptBeginDate")}, 1), func_status::kDone, "2008-05-20"},
        {"RPTPARAM", VariantArray::Vector({Variant("RptPeriod")}), func_status::kBadArguments, ErrorValue(cell_error::kValue)},
        {"RPTPARAM", VariantArray::Vector({Variant(1)}), func_status::kBadArguments, ErrorValue(cell_error::kValue)},
        {"RPTPARAM", VariantArray::Vector({Variant("RptYear"), Variant("RptYear")}), func_status::kBadArguments,
         ErrorValue(cell_error::kValue)},
        {"RPTPARAM", Variant(), func_status::kBadArguments, ErrorValue(cell_error::kValue)},
        {"NOSUCHFUNCTION", VariantArray::Vector({}), func_status::kUnknownFunction, ErrorValue(cell_error::kName)},
    };
    for (const auto& c : cases) {
        const Answer answer = Call(driver, c.function, c.params);
        EXPECT_EQ(answer.status, c.status) << c.function << " " << c.params;
        EXPECT_EQ(answer.result, c.result) << c.function << " " << c.params;
    }
}

// The session string reaches the driver as a page property; no formula can read it and the trace hides it.
TEST(FuncDriverTest, TheSessionStringIsNeverGivenOutNorTraced) {
    testing::TempDir dir;
    const std::string trace = dir.File("trace.jsonl");
    CallTrace::Open(trace);
    FuncInfoObject driver;
    const std::string secret = "Store=a.db;Session=secret-token;Language=CHS;";
    for (const char* name : {"DefPropsString", "CurPropsString", "ZqsPagePropsString"}) {
        driver.SetProperties(name, secret);
        const Answer answer = Call(driver, "RPTPARAM", VariantArray::Vector({Variant(name)}));
        EXPECT_EQ(answer.status, func_status::kBadArguments) << name;
        EXPECT_EQ(answer.result, ErrorValue(cell_error::kValue)) << name;
        EXPECT_EQ(driver.Properties(name), Variant(secret));  // the component's own read still works
    }
    CallTrace::Open("");
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Properties.Set"), std::string::npos);
    EXPECT_EQ(text.str().find("secret-token"), std::string::npos);
}

}  // namespace
}  // namespace torvane::suite
