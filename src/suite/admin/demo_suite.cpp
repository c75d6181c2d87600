#include "suite/admin/demo_suite.h"

#include <sodium.h>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/admin/demo_report_look.h"
#include "suite/admin/suite_admin.h"
#include "suite/files/private_files.h"
#include "suite/objects/passwords.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/store_error.h"

namespace torvane::suite::admin {
namespace {

namespace fs = std::filesystem;

struct Line {
    const char* label;
    const char* formula;  // empty for a cell that the person fills in
};

struct Rule {
    const char* condition;
    const char* description;
};

struct TemplateDesign {
    const char* number;
    const char* name;
    int32_t cycle;
    std::vector<Line> lines;  // from row 3, label in A and amount in B
    std::vector<Rule> rules;
};

const std::vector<TemplateDesign>& Designs() {
    static const std::vector<TemplateDesign> designs = {
        {"M01", "资产负债表", 1,
         {{"货币资金", ""}, {"应收账款", ""}, {"存货", ""}, {"资产合计", "=SUM(B3:B5)"}, {"", ""},
          {"货币资金（总账）", "=ITEM(\"1001\",\"\",0,0,\"N\",\"N\")"}},
         {{"=B6=SUM(B3:B5)", "资产合计应等于各项资产之和"}, {"=B3>=0", "货币资金不能为负数"}}},
        {"Q01", "利润表", 3,
         {{"营业收入", ""}, {"营业成本", ""}, {"利润总额", "=B3-B4"}, {"", ""},
          {"期末资产合计（取自资产负债表）", "=CS_REF_F(\"资产负债表,M01\",\"\",\"B6\",\"资产负债表\",0,0,0,\"\")"}},
         {{"=B5=B3-B4", "利润总额应等于营业收入减营业成本"}}},
        {"H01", "资金情况表", 6,
         {{"期初资金", ""}, {"资金流入", ""}, {"资金流出", ""}, {"期末资金", "=B3+B4-B5"}},
         {{"=B6>=0", "期末资金不能为负数"}}},
        {"Y01", "年度汇总表", 12,
         {{"全年收入", ""}, {"全年支出", ""}, {"全年结余", "=B3-B4"}},
         {{"=B5=B3-B4", "全年结余应等于全年收入减全年支出"}}},
        {"D01", "资金日报", 0,
         {{"期初余额", ""}, {"本日收入", ""}, {"本日支出", ""}, {"期末余额", "=B3+B4-B5"}},
         {{"=B6=B3+B4-B5", "期末余额应等于期初余额加本日收入减本日支出"}, {"=B5<=B3+B4", "本日支出不能超过可用资金"}}},
    };
    return designs;
}

const TemplateDesign& DesignOf(std::string_view number) {
    for (const auto& design : Designs())
        if (design.number == number) return design;
    RaiseSuiteError(suite_errc::kNotFound, fmt::format("the demo has no template {}", number));
}

// A password of 16 letters and digits that cannot be taken for one another.
std::string RandomPassword() {
    RequireSodium();
    static constexpr std::string_view kAlphabet = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY346789";
    std::string password;
    for (int i = 0; i < 16; ++i) password += kAlphabet[randombytes_uniform(static_cast<uint32_t>(kAlphabet.size()))];
    return password;
}

}  // namespace

Workbook DemoTemplate(std::string_view number) {
    const TemplateDesign& design = DesignOf(number);
    Workbook book;
    Sheet& sheet = book.AddSheet(design.name);
    sheet.SetValue("A1", Variant(design.name));
    sheet.SetValue("A2", Variant("项目"));
    sheet.SetValue("B2", Variant("金额"));
    int32_t row = 3;
    std::vector<ReportLine> look;
    for (const auto& line : design.lines) {
        if (*line.label) sheet.SetValue(CellRef{row, 1}, Variant(line.label));
        if (*line.formula) sheet.SetFormula(CellRef{row, 2}, line.formula, Variant(0.0));
        look.push_back({*line.label != '\0', *line.formula != '\0'});
        ++row;
    }
    DressAsReport(book, look);
    // Audit rules travel with the template as hidden names of its sheet, the description as the comment and,
    // since LibreOffice Calc keeps neither the hidden flag nor the comment, as the text of the rule's IF form.
    book.SetDisableNameProtect(true);
    int n = 0;
    for (const auto& rule : design.rules)
        book.DefineName(NameScope::OfSheet(0),
                        DefinedName(fmt::format("__Audit{}", ++n),
                                    fmt::format("=IF({},TRUE,\"{}\")", std::string_view(rule.condition).substr(1), rule.description),
                                    true, rule.description));
    book.SetDisableNameProtect(false);
    return book;
}

DemoSuite SeedDemoSuite(const fs::path& folder, const std::string& store) {
    MakePrivateFolder(folder);
    DemoSuite demo;
    demo.store = store.empty() ? fs::absolute(folder / "demo.db").string() : store;
    demo.parentNum = "00";
    demo.memberNum = "01";
    demo.keeper = {"accountant", RandomPassword()};
    demo.viewer = {"auditor", RandomPassword()};
    demo.passwordFile = folder / "demo-passwords.txt";
    if (fs::exists(demo.passwordFile))
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("{} is there already", demo.passwordFile.string()));

    CreateSuiteStore(demo.store);
    AddCompany(demo.store, demo.parentNum, "集团总部");
    AddCompany(demo.store, demo.memberNum, "华东分公司", demo.parentNum);
    const int32_t rmb = AddCurrency(demo.store, "RMB", "人民币", 1);
    AddCurrency(demo.store, "USD", "美元", 2);
    AddCurrency(demo.store, "HKD", "港币", 3);
    AddCurrency(demo.store, "*", "所有币别", 9);
    for (const auto& design : Designs())
        AddTemplate(demo.store, TemplateInfo{0, design.number, design.name, design.cycle, 0, false, {}},
                    WriteStoredForm(DemoTemplate(design.number)));
    for (const auto& company : {demo.parentNum, demo.memberNum}) {
        SetProfileValue(demo.store, company, "BaseCurrencyID", std::to_string(rmb));
        SetProfileValue(demo.store, company, "ModelCanBeUpdate", "TRUE");
    }

    const int32_t year = Today().Year();
    double accumulated = 0;
    for (int32_t period = 1; period <= 12; ++period) {
        const double amount = 10000.0 + 500.0 * period;
        accumulated += amount;
        SetItemData(demo.store, {demo.memberNum, "1001", "RMB", 0, year, period, std::nullopt, 8000.0, 8000.0, amount, accumulated});
        SetItemData(demo.store, {demo.memberNum, "6001", "RMB", 0, year, period, std::nullopt, 0.0, 0.0, 3 * amount, 3 * accumulated});
    }
    AddRelation(demo.store, {"R01", "利润表引用的资产合计应与资产负债表一致", "Q01", "利润表", "B7", "=", "M01", "资产负债表",
                             "B6", 0.005});

    AddUser(demo.store, demo.keeper.name, demo.memberNum, demo.keeper.password);
    AddUser(demo.store, demo.viewer.name, demo.memberNum, demo.viewer.password);
    for (const auto& right : kRights) Grant(demo.store, demo.keeper.name, right.code);
    Grant(demo.store, demo.viewer.name, RightCode("view"));
    if (!WriteNewPrivateFile(demo.passwordFile, std::string_view(fmt::format("{} {}\n{} {}\n", demo.keeper.name, demo.keeper.password,
                                                    demo.viewer.name, demo.viewer.password))))
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("{} is there already", demo.passwordFile.string()));
    return demo;
}

}  // namespace torvane::suite::admin
