// Opening a report or template from the report list dialog: what is loaded, its properties, title and refusals.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "floor/wait_cursor.h"
#include "dialogs/report_list/report_list_fixture.h"

namespace torvane::testing {
namespace {

class OpenReportTest : public ReportListTest {
public:
    OpenReportTest() {
        UseStandardCatalogue();
        SetTemplateContent("模板内容");
    }

    // The properties whose names contain one of the words.
    std::vector<std::string> PropertiesNamed(const std::vector<std::string>& words) const {
        std::vector<std::string> found;
        for (const auto& line : Properties())
            for (const auto& word : words)
                if (line.find(word) != std::string::npos) {
                    found.push_back(line);
                    break;
                }
        return found;
    }

    // The host's list of open workbooks with one entry: kind, name, year, period.
    void HostHasOpen(int16_t kind, const std::string& name, int32_t year, int32_t period) {
        VariantArray list = VariantArray::Matrix(0, 0, 1, 1);
        list(0, 1) = VariantArray::Vector({kind, name, Variant(), year, period, Date::FromCivil(2008, 5, 20)});
        openReports = std::move(list);
    }
};

TEST_F(OpenReportTest, FillingAMonthlyReportWritesEveryPropertyInOrder) {
    workbook->sheets = 2;
    const std::string transcript = Run("CsFillData", "tick 001\nclick cmdOK\n");
    EXPECT_EQ(transcript, "dialog: 填写上报数据\nclosed: 填写上报数据\n");
    std::vector<std::string> expected = {
        "book __ReportName__ = String \"资产负债表\"", "book __CsRptGroupID__ = Long 11",
        "book __CsCompanyNum__ = String \"01\"",      "book __RptType__ = Integer 8",
        "book __CycleID__ = Long 1",                  "book __CsPeriod__ = Long 5",
    };
    for (const std::string sheet : {"sheet 1 ", "sheet 2 "})
        for (const char* line : {"__RptCurrency__ = String \" \"", "__CsCurrencyID__ = Long 1",
                                 "__CsCurrencyNumber__ = String \"RMB\"", "__RptBeginDate__ = Date 2008-05-20",
                                 "__RptEndDate__ = Date 2008-05-20", "__RptYear__ = Long 2008",
                                 "__RptPeriod__ = Long 5", "__RptEndPeriod__ = Long 5"})
            expected.push_back(sheet + line);
    expected.push_back("book __RptIsAudit__ = String \"N\"");
    EXPECT_EQ(Properties(), expected);
    EXPECT_EQ(result, Variant("模板内容"));
    EXPECT_EQ(viewInfo, "上报报表数据：资产负债表,2008年5期,币别：RMB");
    EXPECT_EQ(CallsTo("VersionConvert", "ConvertToNewVertion").at(0).args, (std::vector<Variant>{"模板内容", true}));
    EXPECT_EQ(WaitCursorCount(), 0);
}

TEST_F(OpenReportTest, ThePeriodPropertiesAndTitleFollowTheCycle) {
    struct Case {
        const char* script;
        std::vector<std::string> properties;
        const char* title;
    };
    const Case cases[] = {
        {"tick 002\n",
         {"book __CsPeriod__ = Long 2", "sheet 1 __RptYear__ = Long 2008", "sheet 1 __RptPeriod__ = Long 4",
          "sheet 1 __RptEndPeriod__ = Long 6"},
         "上报报表数据：利润表,2008年2期,币别：RMB"},
        {"set txtMonth 7\ntick 003\n",
         {"book __CsPeriod__ = Long 2", "sheet 1 __RptYear__ = Long 2008", "sheet 1 __RptPeriod__ = Long 7",
          "sheet 1 __RptEndPeriod__ = Long 12"},
         "上报报表数据：现金流量表,2008年2期,币别：RMB"},
        {"set txtMonth 9\nset cmbCurrency USD\ntick 004\n",
         {"book __CsPeriod__ = Long 1", "sheet 1 __RptYear__ = Long 2008", "sheet 1 __RptPeriod__ = Long 1",
          "sheet 1 __RptEndPeriod__ = Long 12"},
         "上报报表数据：年度汇总表,2008年1期,币别：USD"},
        {"set txtYear \"\"\nset txtMonth \"\"\nset DTP 2008-05-07\ntick 005\n",
         {"book __CsPeriod__ = Long -100", "sheet 1 __RptYear__ = Integer -100", "sheet 1 __RptPeriod__ = Integer 0",
          "sheet 1 __RptEndPeriod__ = Integer 0"},
         "上报报表数据：资金日报,上报日期：2008-05-07,币别：RMB"},
        {"set txtYear 1990\nset txtMonth 12\ntick 002\n",
         {"book __CsPeriod__ = Long 4", "sheet 1 __RptYear__ = Long 1990", "sheet 1 __RptPeriod__ = Long 10",
          "sheet 1 __RptEndPeriod__ = Long 12"},
         "上报报表数据：利润表,1990年4期,币别：RMB"},
        {"set txtYear 2100\nset txtMonth 1\ntick 004\n",
         {"book __CsPeriod__ = Long 1", "sheet 1 __RptYear__ = Long 2100", "sheet 1 __RptPeriod__ = Long 1",
          "sheet 1 __RptEndPeriod__ = Long 12"},
         "上报报表数据：年度汇总表,2100年1期,币别：RMB"},
    };
    for (const auto& c : cases) {
        workbook->writes.clear();
        Run("CsFillData", std::string(c.script) + "click cmdOK\n");
        EXPECT_EQ(PropertiesNamed({"__CsPeriod__", "__RptYear__", "__RptPeriod__", "__RptEndPeriod__"}), c.properties)
            << c.script;
        EXPECT_EQ(viewInfo, c.title) << c.script;
    }
}

// A month outside 1 to 12 is never opened for filling: the opening is refused with one message before
// anything is looked up, and the dialog stays open for another choice. A daily report reads neither box.
TEST_F(OpenReportTest, AMonthOutsideTheYearIsNotOpenedForFilling) {
    const std::string refusal = "message: 请指定1至12之间的月份！\n";
    for (const char* period : {"set txtMonth 13\n", "set txtMonth 0\n", "set txtMonth 99\n", "set txtMonth -1\n"})
        for (const char* row : {"tick 001\n", "tick 002\n"}) {
            workbook->writes.clear();
            const std::string transcript = Run("CsFillData", std::string(period) + row + "click cmdOK\n");
            EXPECT_EQ(transcript, "dialog: 填写上报数据\n" + refusal + "closed: end of script\n") << period << row;
            EXPECT_TRUE(result.IsNull()) << period << row;
            EXPECT_TRUE(Properties().empty()) << period << row;
        }
    EXPECT_TRUE(CallsTo("RptContentInfo", "IsExists").empty());
    EXPECT_EQ(WaitCursorCount(), 0);
    Run("CsFillData", "set txtMonth 13\nset txtYear 0\nset DTP 2008-05-07\ntick 005\nclick cmdOK\n");
    EXPECT_EQ(viewInfo, "上报报表数据：资金日报,上报日期：2008-05-07,币别：RMB");
}

// Any year the box takes is a period's year, outside the scroll bar's range too; viewing a month that no
// report can have finds no stored data.
TEST_F(OpenReportTest, AnyYearOpensAndViewingAnyMonthLooksItUp) {
    for (const char* year : {"1989", "2101", "0"}) {
        Run("CsFillData", std::string("set txtYear ") + year + "\nset txtMonth 5\ntick 001\nclick cmdOK\n");
        EXPECT_FALSE(result.IsNull()) << year;
    }
    Run("ViewCsRpt", "set txtMonth 13\ntick 001\nclick cmdOK\n");
    EXPECT_FALSE(CallsTo("RptContentInfo", "IsExists").empty());
}

TEST_F(OpenReportTest, TheDayOfADailyReportIsItsBeginAndEndDate) {
    Run("CsFillData", "set DTP 2008-05-07\ntick 005\nclick cmdOK\n");
    EXPECT_EQ(PropertiesNamed({"Date__"}), (std::vector<std::string>{"sheet 1 __RptBeginDate__ = Date 2008-05-07",
                                                                     "sheet 1 __RptEndDate__ = Date 2008-05-07"}));
    EXPECT_EQ(CallsTo("RptContentInfo", "IsExists").at(0).args[1],
              Variant(" FRptGroupID=15 and FCurrencyID=1 and FRptType=1 and FCompanyNum='01' AND FYear < 0 AND "
                      "FPeriod <0 AND FDay='2008-05-07'"));
}

TEST_F(OpenReportTest, StoredDataOpensInsteadOfTheTemplate) {
    contents->exists = true;
    contents->detail = std::make_shared<DataRecord>();
    contents->detail->SetField("FRptContent", "五月数据");
    Run("CsFillData", "tick 001\nclick cmdOK\n");
    EXPECT_EQ(result, Variant("五月数据"));
    EXPECT_TRUE(CallsTo("RptSampleInfo").empty());
}

TEST_F(OpenReportTest, ViewingOpensStoredDataOfDeletedTemplatesAndBareLiveTemplates) {
    AddDeletedTemplate("007", "旧资产表", 1);
    retrieve->deletedReportFound = true;
    retrieve->deletedReportContent = "旧数据";
    Run("ViewCsRpt", "tick 007\nclick cmdOK\n");
    EXPECT_EQ(result, Variant("旧数据"));
    EXPECT_EQ(PropertiesNamed({"__CsRptGroupID__", "__RptType__"}),
              (std::vector<std::string>{"book __CsRptGroupID__ = Long 0", "book __RptType__ = Integer 7"}));
    EXPECT_EQ(CallsTo("CsRetrieve", "GetDeleteCsRpt").at(0).Text(),
              "CsRetrieve.GetDeleteCsRpt(String \"Store=fake.db;Session=fake-token;Language=CHS;\", String \"007\", "
              "Long 2008, Long 5, Date 2008-05-20, String \"RMB\", String \"01\")");
    EXPECT_EQ(viewInfo, "上报报表数据：旧资产表,2008年5期,币别：RMB");

    workbook->writes.clear();
    Run("ViewCsRpt", "tick 002\nclick cmdOK\n");
    EXPECT_EQ(result, Variant("模板内容"));
    EXPECT_EQ(PropertiesNamed({"__RptType__"}), (std::vector<std::string>{"book __RptType__ = Integer 7"}));
}

TEST_F(OpenReportTest, ModifyingATemplateWritesFourPropertiesAndTheAuditFlag) {
    EXPECT_EQ(Run("CsRevFormula", "tick 002\nclick cmdOK\n"), "dialog: 修改上报报表模板\nclosed: 修改上报报表模板\n");
    EXPECT_EQ(Properties(), (std::vector<std::string>{
                                "book __RptType__ = Integer 2", "book __CsRptGroupID__ = Long 12",
                                "book __ReportName__ = String \"利润表\"", "book __CsCompanyNum__ = String \"01\"",
                                "book __RptIsAudit__ = String \"N\""}));
    EXPECT_EQ(viewInfo, "上报报表模板修改：利润表");
    EXPECT_EQ(result, Variant("模板内容"));
}

TEST_F(OpenReportTest, ThePermissionToModifyIsReadFromTheProfile) {
    struct Case {
        const char* value;
        bool refused;
    };
    const Case cases[] = {{"FALSE", true}, {" false ", true}, {"False", true}, {"", false}, {"TRUE", false}, {"FALSE.", false}};
    for (const auto& c : cases) {
        retrieve->profile["ModelCanBeUpdate"] = c.value;
        const std::string transcript = Run("CsRevFormula", "tick 001\nclick cmdOK\n");
        EXPECT_EQ(transcript.find("message: 上级单位不允许修改下发报表模板！") != std::string::npos, c.refused) << c.value;
        EXPECT_EQ(result.IsNull(), c.refused) << c.value;
    }
}

TEST_F(OpenReportTest, TheAuditFlagIsNWhateverTheStoredWorkbookHeld) {
    workbook->namesOnLoad = {{"book", "__RptIsAudit__", "=\"ENCODE_Y\""}};
    Run("CsFillData", "tick 001\nclick cmdOK\n");
    EXPECT_EQ(Properties().back(), "book __RptIsAudit__ = String \"N\"");
    EXPECT_NE(*workbook->Find("book", "__RptIsAudit__"), "=\"ENCODE_Y\"");
}

TEST_F(OpenReportTest, AnEmptyCompanyNumberBecomesOneBlank) {
    csWin->sysParam->companyNum = "";
    Run("CsFillData", "tick 001\nclick cmdOK\n");
    EXPECT_EQ(PropertiesNamed({"__CsCompanyNum__"}), (std::vector<std::string>{"book __CsCompanyNum__ = String \" \""}));
}

TEST_F(OpenReportTest, AReportTheHostHasOpenForFillingIsRefusedAndAnotherCanBePicked) {
    HostHasOpen(8, " 资产负债表 ", 2008, 5);
    EXPECT_EQ(Run("CsFillData", "tick 001\nclick cmdOK\ntick 002\nclick cmdOK\n"),
              "dialog: 填写上报数据\nmessage: 您指定的报表已经打开！\nclosed: 填写上报数据\n");
    EXPECT_EQ(viewInfo, "上报报表数据：利润表,2008年2期,币别：RMB");
    EXPECT_EQ(WaitCursorCount(), 0);

    struct Case {
        int16_t kind;
        int32_t month;
        bool opened;
    };
    for (const Case c : {Case{7, 5, true}, Case{8, 4, true}, Case{8, 5, false}}) {
        HostHasOpen(c.kind, "资产负债表", 2008, c.month);
        Run("CsFillData", "tick 001\nclick cmdOK\n");
        EXPECT_EQ(!result.IsNull(), c.opened) << c.kind << " " << c.month;
    }
}

// One failure of the open command: what the test changes in the suite, the script, and the transcript that
// follows the dialog line.
struct Failure {
    const char* what;
    std::function<void(OpenReportTest&)> setUp;
    const char* method;
    const char* script;
    const char* transcript;
};

class OpenFailureTest : public OpenReportTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(OpenFailureTest, HasItsMessageAndLeavesNothingOpened) {
    const Failure& f = GetParam();
    f.setUp(*this);
    const std::string transcript = Run(f.method, f.script);
    EXPECT_EQ(transcript.substr(transcript.find('\n') + 1), f.transcript);
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(viewInfo, "(unchanged)");
    EXPECT_EQ(WaitCursorCount(), 0);
}

const Failure kFailures[] = {
    {"no checked row", [](OpenReportTest&) {}, "CsFillData", "click cmdOK\n",
     "message: 请选择要打开的上报报表！\nclosed: end of script\n"},
    {"no currency",
     [](OpenReportTest& t) {
         t.currencies->rows = MakeRows(t.currencies->rows->FieldNames());
         t.AddDeletedTemplate("007", "旧资产表", 1);
     },
     "ViewCsRpt", "tick 007\nclick cmdOK\n", "message: 请指定上报币别！\nclosed: end of script\n"},
    {"report open in the host", [](OpenReportTest& t) { t.HostHasOpen(8, "资产负债表", 2008, 5); }, "CsFillData",
     "tick 001\nclick cmdOK\n", "message: 您指定的报表已经打开！\nclosed: end of script\n"},
    {"template open in the host", [](OpenReportTest& t) { t.HostHasOpen(2, "资产负债表", 0, 0); }, "CsRevFormula",
     "tick 001\nclick cmdOK\n", "message: 您指定的报表已经打开！\nclosed: end of script\n"},
    {"modification not allowed", [](OpenReportTest& t) { t.retrieve->profile["ModelCanBeUpdate"] = "FALSE"; },
     "CsRevFormula", "tick 001\nclick cmdOK\n", "message: 上级单位不允许修改下发报表模板！\nclosed: end of script\n"},
    {"deleted template outside viewing", [](OpenReportTest& t) { t.AddTemplate(0, "006", "停用表", 1); },
     "CsFillData", "tick 006\nclick cmdOK\n",
     "message: 报表 '停用表' 已经删除，只能查询其数据！。\nclosed: 填写上报数据\n"},
    {"deleted template without data", [](OpenReportTest& t) { t.AddDeletedTemplate("007", "旧资产表", 1); },
     "ViewCsRpt", "tick 007\nclick cmdOK\n", "message: 报表 '旧资产表' 指定期间数据不存在！。\nclosed: 查询某期上报报表\n"},
    {"no data and no template", [](OpenReportTest& t) { t.samples->detail = nullptr; }, "CsFillData",
     "tick 001\nclick cmdOK\n",
     "error: 91: 对象变量未设置\n"
     "message: 报表 '资产负债表的格式模板' 不存在，无法打开。\nclosed: 填写上报数据\n"},
    {"deleted template to modify", [](OpenReportTest& t) { t.AddTemplate(0, "006", "停用表", 1); }, "CsRevFormula",
     "tick 006\nclick cmdOK\n", "message: 报表 停用表的模板已经删除。\nclosed: 修改上报报表模板\n"},
    {"no template to modify", [](OpenReportTest& t) { t.samples->detail = nullptr; }, "CsRevFormula",
     "tick 001\nclick cmdOK\n",
     "error: 91: 对象变量未设置\nmessage: 报表 资产负债表的模板不存在。\n"
     "closed: 修改上报报表模板\n"},
    {"error while opening",
     [](OpenReportTest& t) { t.converter->Fail("ConvertToNewVertion", ComError(5, "cannot convert")); }, "CsFillData",
     "tick 001\nclick cmdOK\n", "error: 5: cannot convert\nclosed: 填写上报数据\n"},
    // A failing lookup of the stored report ends the opening with one report: it neither opens the bare
    // template over the stored data nor adds a second error for the record that did not come.
    {"failing lookup of stored data",
     [](OpenReportTest& t) { t.contents->Fail("IsExists", ComError(5, "store busy")); }, "CsFillData",
     "tick 001\nclick cmdOK\n", "error: 5: store busy\nclosed: 填写上报数据\n"},
    {"failing read of stored data",
     [](OpenReportTest& t) {
         t.contents->exists = true;
         t.contents->Fail("GetDetail", ComError(5, "store busy"));
     },
     "ViewCsRpt", "tick 001\nclick cmdOK\n", "error: 5: store busy\nclosed: 查询某期上报报表\n"},
    {"bad workbook content",
     [](OpenReportTest& t) { t.workbook->failContent = true; }, "CsRevFormula",
     "tick 001\nclick cmdOK\n", "error: 5: not a workbook\nclosed: 修改上报报表模板\n"},
    {"year that is no number", [](OpenReportTest&) {}, "CsFillData", "set txtYear \"\"\ntick 001\nclick cmdOK\n",
     "error: 13: 类型不匹配\nclosed: end of script\n"},
};

INSTANTIATE_TEST_SUITE_P(OpenCommand, OpenFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             std::string name;
                             for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace torvane::testing
