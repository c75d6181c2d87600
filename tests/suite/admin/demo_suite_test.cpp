// The demo suite: its templates, users and data, formulas and audit rules, and templates imported from xlsx.
#include "suite/admin/demo_suite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "suite/admin/suite_admin.h"
#include "suite/admin/template_import.h"
#include "suite/objects/sessions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite::admin {
namespace {

namespace fs = std::filesystem;

class DemoSuiteTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetSuiteProcess(); }
    void TearDown() override { testing::ResetSuiteProcess(); }
    testing::TempDir dir;
};

TEST_F(DemoSuiteTest, SeedsTheTemplatesUsersAndDataOfTheDemo) {
    const DemoSuite demo = SeedDemoSuite(dir.Path() / "demo");
    const std::string keeper = Login(demo.store, demo.keeper.name, demo.keeper.password, "CHS");
    const std::string viewer = Login(demo.store, demo.viewer.name, demo.viewer.password, "CHS");
    for (const auto& right : kRights) {
        EXPECT_TRUE(SessionHoldsRight(keeper, right.code)) << right.name;
        EXPECT_EQ(SessionHoldsRight(viewer, right.code), right.code == 65536) << right.name;
    }

    auto store = OpenStore(demo.store);
    auto rows = ListTemplates(*store, demo.memberNum, {}, " ORDER BY FCycleID");
    std::vector<int32_t> cycles;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) cycles.push_back(rows->Field("FCycleID").LongValue());
    EXPECT_EQ(cycles, (std::vector<int32_t>{0, 1, 3, 6, 12}));

    auto count = [&](const char* sql) {
        auto query = store->Prepare(sql);
        return query.Next() ? query.Int(0) : -1;
    };
    EXPECT_EQ(count("SELECT count(*) FROM currencies"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM currencies WHERE FNumber = '*'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM relations"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM item_data"), 24);
    EXPECT_EQ(count("SELECT count(*) FROM companies WHERE FParentNum = '00'"), 1);

    const auto mode = fs::status(demo.passwordFile).permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    std::ifstream in(demo.passwordFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(demo.keeper.password), std::string::npos);
    EXPECT_NE(demo.keeper.password, demo.viewer.password);
}

TEST_F(DemoSuiteTest, TemplatesCarryTheirFormulasAndHiddenAuditRules) {
    for (const char* number : {"M01", "Q01", "H01", "Y01", "D01"}) {
        const Workbook book = DemoTemplate(number);
        ASSERT_EQ(book.SheetCount(), 1u) << number;
        const NameTable& names = book.Names(NameScope::OfSheet(0));
        int rules = 0;
        for (const auto& name : names) {
            if (!name.name.starts_with("__Audit")) continue;
            ++rules;
            EXPECT_TRUE(name.hidden) << number;
            EXPECT_FALSE(name.comment.empty()) << number;
        }
        EXPECT_GE(rules, 1) << number;
    }
    EXPECT_NE(DemoTemplate("M01").SheetAt(0).Formula(CellRef{8, 2}).find("=ITEM("), std::string::npos);
    EXPECT_NE(DemoTemplate("Q01").SheetAt(0).Formula(CellRef{7, 2}).find("=CS_REF_F("), std::string::npos);
}

TEST_F(DemoSuiteTest, TemplatesAreImportedFromXlsxAndABrokenFileIsRefused) {
    const std::string store = dir.File("suite.db");
    CreateSuiteStore(store);
    AddCompany(store, "01", "华东分公司");
    const fs::path workbook = dir.Path() / "template.xlsx";
    const Bytes xlsx = WriteXlsx(DemoTemplate("D01"));
    std::ofstream(workbook, std::ios::binary).write(reinterpret_cast<const char*>(xlsx.data()), xlsx.size());
    const int32_t id = ImportTemplateXlsx(store, {0, "X01", "资金日报", 0, 0, false, {}}, workbook).id;

    auto database = OpenStore(store);
    ParsedFilter filter = ParseFilter("FRptGroupID=" + std::to_string(id), TemplateContentFilterTable());
    const auto content = FindTemplateContent(*database, "01", filter);
    ASSERT_TRUE(content);
    EXPECT_TRUE(ReadStoredForm(content->content) == DemoTemplate("D01"));

    const fs::path broken = dir.Path() / "broken.xlsx";
    std::ofstream(broken) << "not a workbook";
    try {
        (void)ImportTemplateXlsx(store, {0, "X02", "坏模板", 1, 0, false, {}}, broken);
        ADD_FAILURE() << "a broken workbook was imported";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("broken.xlsx"), std::string::npos) << error.Description();
    }
    EXPECT_EQ(StoreTemplateId(*database, "X02"), 0);

    // A part that the workbook keeps has the name of one that the writer makes: the kept part keeps its
    // name, and the workbook can be opened as fill opens it.
    ZipWriter clash;
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    clash.Add("_rels/.rels", rels + R"(<Relationship Id="r1" Type=")" + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    clash.Add("xl/_rels/workbook.xml.rels",
              rels + R"(<Relationship Id="s1" Type=")" + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
    clash.Add("xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" + rel +
                                     R"("><sheets><sheet name="S" sheetId="1" r:id="s1"/></sheets></workbook>)");
    clash.Add("xl/worksheets/sheet1.xml", R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)");
    clash.Add("xl/worksheets/_rels/sheet1.xml.rels",
              rels + R"(<Relationship Id="x1" Type="urn:example:notes" Target="../sharedStrings.xml"/></Relationships>)");
    clash.Add("xl/sharedStrings.xml", "<notes/>");
    const fs::path clashing = dir.Path() / "clash.xlsx";
    const Bytes clashBytes = clash.Finish();
    std::ofstream(clashing, std::ios::binary).write(reinterpret_cast<const char*>(clashBytes.data()), clashBytes.size());
    const int32_t clashId = ImportTemplateXlsx(store, {0, "X03", "同名部件", 1, 0, false, {}}, clashing).id;
    const auto clashContent =
        FindTemplateContent(*database, "01", ParseFilter("FRptGroupID=" + std::to_string(clashId), TemplateContentFilterTable()));
    ASSERT_TRUE(clashContent);
    const Bytes opened = WriteXlsx(ReadStoredForm(clashContent->content));
    EXPECT_EQ(ZipReader(opened).Read("xl/sharedStrings.xml").value_or(""), "<notes/>");
    EXPECT_NE(ZipReader(opened).Read("xl/sharedStrings2.xml").value_or("").find("<sst"), std::string::npos);
}

}  // namespace
}  // namespace torvane::suite::admin
