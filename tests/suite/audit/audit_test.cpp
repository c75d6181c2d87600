// The suite's audit of a report in the spreadsheet control: it recalculates first, then checks the rules of
// the workbook and of its sheets, and tells the person in one message which failed and what they compared.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/suite/prog_ids.h"
#include "suite/audit/audit_object.h"
#include "suite/audit/audit_rules.h"
#include "suite/calls/property_store.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/sheet/stored/stored_form.h"
#include "support/fake_sheet_controls.h"
#include "support/recording_ui.h"

namespace torvane::suite {
namespace {

void AddRule(Workbook& book, NameScope scope, const std::string& name, const std::string& condition,
             const std::string& description, bool hidden = true) {
    book.SetDisableNameProtect(true);
    book.DefineName(scope, DefinedName(name, condition, hidden, description));
    book.SetDisableNameProtect(false);
}

// A balance sheet whose total is a formula cell last calculated as 0, and a cell that a function of the
// host fills in, so that only a recalculation brings the rules' values up to date.
std::shared_ptr<SpreadsheetControl> Report() {
    Workbook book;
    Sheet& assets = book.AddSheet("资产");
    assets.SetValue("B3", Variant(100.0));
    assets.SetValue("B4", Variant(50.0));
    assets.SetFormula("B6", "=SUM(B3:B5)", Variant(0.0));
    assets.SetFormula("B7", "=HOSTVALUE()", Variant(0.0));
    book.AddSheet("负债").SetValue("B3", Variant(150.0));
    AddRule(book, NameScope::OfSheet(0), "__Audit1", "=B6=SUM(B3:B5)", "资产合计应等于各项资产之和");
    AddRule(book, NameScope::OfSheet(0), "__Audit2", "=B7=7", "取数应为 7");
    AddRule(book, NameScope::OfWorkbook(), "__AuditBalance", "='资产'!B6='负债'!B3", "资产应等于负债");
    auto control = std::make_shared<SpreadsheetControl>();
    control->SetBlob(WriteStoredForm(book));
    control->FunctionCall = [](const std::string& name, Variant&, Variant& result, int32_t& status) {
        if (name == "HOSTVALUE") result = 7.0;
        else status = 1;
    };
    return control;
}

class AuditTest : public ::testing::Test {
protected:
    testing::RecordingUiGuard ui;
    AuditObject audit{std::make_shared<HostLink>()};
};

TEST_F(AuditTest, AReportWhoseRulesHoldAfterTheRecalculationPassesSilently) {
    auto report = Report();
    EXPECT_TRUE(audit.DoAudit(report, "资产负债表", "人民币"));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(report->Document().SheetAt(0).Value("B6"), Variant(150.0));  // the recalculated value is kept
}

// Amounts with cents add up with rounding noise in the last binary digits; the rules compare them to the
// 15 digits that the spreadsheet keeps, as the applications that designed them do.
TEST_F(AuditTest, ARuleOverAmountsWithCentsHoldsDespiteRoundingNoise) {
    auto report = Report();
    Workbook& book = report->Document();
    book.SheetAt(1).SetValue("C1", Variant(0.1));
    book.SheetAt(1).SetValue("C2", Variant(0.2));
    book.SheetAt(1).SetValue("C3", Variant(0.3));
    AddRule(book, NameScope::OfSheet(1), "__AuditCents", "=C3=SUM(C1:C2)", "");
    AddRule(book, NameScope::OfSheet(1), "__AuditCentsOrder", "=AND(C3<=C1+C2,C3>=C1+C2)", "");
    EXPECT_TRUE(audit.DoAudit(report, "资产负债表", "人民币"));
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AuditTest, OneMessageListsEveryFailedRuleWithTheValuesItCompared) {
    auto report = Report();
    Workbook& book = report->Document();
    book.SheetAt(1).SetValue("B3", Variant(149.0));
    AddRule(book, NameScope::OfSheet(1), "__AuditPositive", "=AND(B3>0,B3<100)", "");
    AddRule(book, NameScope::OfSheet(1), "CheckTotal", "=FALSE()", "名字不以 __Audit 开头");

    EXPECT_FALSE(audit.DoAudit(report, "资产负债表", "人民币"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0],
              "报表 资产负债表（币别 人民币）表内审核发现 2 项错误：\n"
              "资产应等于负债（整个工作簿）：'资产'!B6='负债'!B3 不成立（150 与 149）。\n"
              "__AuditPositive（负债）：AND(B3>0,B3<100) 不成立（结果为 FALSE）。");
}

// What LibreOffice Calc keeps of a rule when it saves: the name without its hidden flag and without its
// comment, its references to the own sheet named ("资产!B3"), TRUE as TRUE(). The rule is still one, and the
// IF form keeps what it wants; a comment, where there is one, says it first.
TEST_F(AuditTest, ARuleAsCalcKeepsItIsStillCheckedWithItsDescription) {
    auto report = Report();
    Workbook& book = report->Document();
    book.SheetAt(0).SetValue("B3", Variant(-5.0));
    AddRule(book, NameScope::OfSheet(0), "__Audit3", "=资产!B3>=0", "", false);
    AddRule(book, NameScope::OfSheet(0), "__Audit4", "=IF(资产!B3>=0,TRUE(),\"货币资金不能为负数\")", "", false);
    AddRule(book, NameScope::OfSheet(0), "__audit5", "=IF(B3>=0,TRUE,\"文字\")", "注释优先", true);
    AddRule(book, NameScope::OfSheet(0), "__Audit6", "=IF(B3>=0,TRUE,\"不成立时\")&\"\"", "", false);

    EXPECT_FALSE(audit.DoAudit(report, "资产负债表", "人民币"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0],
              "报表 资产负债表（币别 人民币）表内审核发现 5 项错误：\n"
              "资产应等于负债（整个工作簿）：'资产'!B6='负债'!B3 不成立（45 与 150）。\n"
              "__Audit3（资产）：资产!B3>=0 不成立（-5 与 0）。\n"
              "货币资金不能为负数（资产）：资产!B3>=0 不成立（-5 与 0）。\n"
              "注释优先（资产）：B3>=0 不成立（-5 与 0）。\n"
              "__Audit6（资产）：IF(B3>=0,TRUE,\"不成立时\")&\"\" 不成立（结果为 不成立时）。");
}

// A rule whose formula cannot be read fails, saying so, and never passes.
TEST_F(AuditTest, ARuleThatCannotBeReadFailsSayingSo) {
    auto report = Report();
    AddRule(report->Document(), NameScope::OfSheet(0), "__AuditTorn", "=B3>=(0", "货币资金不能为负数", false);
    EXPECT_FALSE(audit.DoAudit(report, "资产负债表", "人民币"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].find("货币资金不能为负数（资产）：这条规则无法读取（B3>=(0），按未通过处理。"), std::string::npos)
        << ui->messages[0];
}

TEST(RuleFormTest, TheIfFormGivesItsConditionAndItsText) {
    const struct {
        const char* formula;
        const char* condition;
        const char* description;
    } cases[] = {
        {"=B3>=0", "=B3>=0", ""},
        {"B3>=0", "=B3>=0", ""},
        {"=IF(B3>=0,TRUE,\"货币资金不能为负数\")", "=B3>=0", "货币资金不能为负数"},
        {"=if( SUM(B3:B5)=B6 , 1 , \"合计\"\"有误\"\"\" )", "=SUM(B3:B5)=B6 ", "合计\"有误\""},
        {"=IF(B3>=0,TRUE,B9)", "=IF(B3>=0,TRUE,B9)", ""},
        {"=IF(B3>=0,\"ok\")", "=IF(B3>=0,\"ok\")", ""},
        {"=IF(A1,IF(A2,1,\"x\"),\"y\")", "=A1", "y"},
        {"=IF(B3>=0,TRUE,\"x\")+1", "=IF(B3>=0,TRUE,\"x\")+1", ""},
    };
    for (const auto& c : cases) {
        const auto form = ReadRuleForm(c.formula);
        ASSERT_TRUE(form) << c.formula;
        EXPECT_EQ(form->condition, c.condition) << c.formula;
        EXPECT_EQ(form->description, c.description) << c.formula;
    }
    for (const char* torn : {"=B3>=(0", "", "=\"unclosed"}) EXPECT_FALSE(ReadRuleForm(torn)) << torn;
}

// A rule whose description is only its name's comment is rewritten in the IF form, quotes and all; one in the
// IF form already, and a name that is no rule, stay. Without the comments (as Calc saves) the descriptions are
// still there, and the conditions are the same.
TEST(RulesCalcKeepsTest, EachDescriptionBecomesTheTextOfTheIfForm) {
    Workbook book;
    book.AddSheet("资产");
    AddRule(book, NameScope::OfSheet(0), "__Audit1", "=B6=SUM(B3:B5)", "合计应为“B6”和\"总数\"");
    AddRule(book, NameScope::OfSheet(0), "__Audit2", "=IF(B7>0,TRUE,\"取数应为正\")", "取数应为正");
    AddRule(book, NameScope::OfWorkbook(), "__AuditBalance", "='资产'!B6>=0", "资产不应为负");
    AddRule(book, NameScope::OfWorkbook(), "Total", "='资产'!B6", "not a rule");
    const std::vector<AuditRule> before = FindAuditRules(book);
    ASSERT_TRUE(WriteRulesInTheFormCalcKeeps(book));
    EXPECT_EQ(book.SheetAt(0).Names().Find("__Audit1")->value, "=IF(B6=SUM(B3:B5),TRUE,\"合计应为“B6”和\"\"总数\"\"\")");
    EXPECT_EQ(book.SheetAt(0).Names().Find("__Audit2")->value, "=IF(B7>0,TRUE,\"取数应为正\")");
    EXPECT_EQ(book.Names().Find("Total")->value, "='资产'!B6");

    Workbook saved = book;
    saved.SetDisableNameProtect(true);
    for (const NameScope scope : {NameScope::OfWorkbook(), NameScope::OfSheet(0)}) {
        const NameTable& names = scope.sheet ? saved.SheetAt(0).Names() : saved.Names();
        const std::vector<DefinedName> kept(names.begin(), names.end());
        for (const DefinedName& name : kept) saved.DefineName(scope, DefinedName(name.name, name.value, false));
    }
    const std::vector<AuditRule> after = FindAuditRules(saved);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].description, before[i].description) << after[i].name;
        EXPECT_EQ(after[i].condition, before[i].condition) << after[i].name;
    }
    EXPECT_FALSE(WriteRulesInTheFormCalcKeeps(book));
}

TEST_F(AuditTest, TheMessageIsInTheLanguageOfTheLogin) {
    PublishProcessProperty(kLanguageProperty, "EN");
    auto report = Report();
    report->Document().SheetAt(0).SetValue("B3", Variant(-1.0));
    EXPECT_FALSE(audit.DoAudit(report, "Balance sheet", "RMB"));
    ResetPropertyStore();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0],
              "The in-table audit of report Balance sheet (currency RMB) found 1 error(s):\n"
              "资产应等于负债 (whole workbook): '资产'!B6='负债'!B3 does not hold (49 against 150).");
}

TEST_F(AuditTest, ARuleThatCannotBeEvaluatedFailsAndAForeignControlIsRefused) {
    auto report = Report();
    AddRule(report->Document(), NameScope::OfSheet(0), "__AuditBroken", "=UNKNOWNFN()>0", "未知函数");
    EXPECT_FALSE(audit.DoAudit(report, "资产负债表", "人民币"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].find("未知函数（资产）：UNKNOWNFN()>0 不成立（#VALUE! 与 0）。"), std::string::npos)
        << ui->messages[0];

    try {
        (void)audit.DoAudit(std::make_shared<testing::FakeSpreadsheet>(), "资产负债表", "人民币");
        ADD_FAILURE() << "audited a control whose workbook it cannot read";
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), errc::kNoSuchInterface);
    }
}

TEST(SplitComparisonTest, SplitsAtTheOutermostComparisonOnly) {
    struct Case {
        const char* condition;
        const char* left;
        const char* op;
        const char* right;
    };
    const Case cases[] = {
        {"=B6=SUM(B3:B5)", "B6", "=", "SUM(B3:B5)"},
        {"=A1+1 >= B1*2", "A1+1 ", ">=", " B1*2"},
        {"=A1=B1<>C1", "A1=B1", "<>", "C1"},
        {"=IF(A1=1,2,3)", nullptr, nullptr, nullptr},
        {"=(A1=B1)", nullptr, nullptr, nullptr},
        {"=A1&\"=\"", nullptr, nullptr, nullptr},
        {"=\"unclosed", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto split = SplitComparison(c.condition);
        if (!c.left) {
            EXPECT_FALSE(split) << c.condition;
            continue;
        }
        ASSERT_TRUE(split) << c.condition;
        EXPECT_EQ(split->left, c.left) << c.condition;
        EXPECT_EQ(split->op, c.op) << c.condition;
        EXPECT_EQ(split->right, c.right) << c.condition;
    }
}

}  // namespace
}  // namespace torvane::suite
