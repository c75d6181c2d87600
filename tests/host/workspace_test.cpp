// The workspace of open workbooks: the open-report list, new names that overwrite nothing, replacing a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "dataservices/open_reports.h"
#include "floor/component_state.h"
#include "host/host_error.h"
#include "host/report_workbooks.h"
#include "host/workspace.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;
using testing::Opening;
using testing::OpenedContent;

fs::path MakeRoot() {
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("torvane-workspace-" + std::to_string(random()));
    fs::create_directories(root / "workspace");
    return root;
}

class WorkspaceTest : public ::testing::Test {
protected:
    void TearDown() override {
        fs::remove_all(root);
        ResetComponentState();
    }

    void Write(const std::string& name, const Bytes& content) {
        std::ofstream out(root / "workspace" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }

    fs::path root = MakeRoot();
    Workspace workspace{root / "workspace"};
};

TEST_F(WorkspaceTest, TheOpenReportListHoldsEveryWorkbookWithAKind) {
    Write("a fill.xlsx", OpenedContent({.kind = 8, .name = " 资产负债表 ", .cycle = 1, .year = 2008, .period = 5}));
    Write("b view.xlsx", OpenedContent({.kind = 7, .name = "利润表", .cycle = 3, .year = 2008, .period = 2}));
    Write("c daily.xlsx", OpenedContent({.kind = 8, .name = "资金日报", .cycle = 0, .day = Date::FromCivil(2008, 11, 8)}));
    Write("d template.xlsx", OpenedContent({.kind = 2, .name = "年度汇总表"}));
    suite::Workbook plain;
    plain.AddSheet("Sheet1").SetValue("A1", Variant(1.0));
    Write("e plain.xlsx", suite::WriteXlsx(plain));
    Write("f broken.xlsx", Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'});
    Write("notes.txt", Bytes{'x'});

    const auto books = workspace.Workbooks();
    ASSERT_EQ(books.size(), 6u);
    EXPECT_FALSE(books[4].properties.Kind()) << "a workbook without properties is listed but has no kind";
    EXPECT_NE(books[5].problem, "") << "a file that is no workbook says so";

    const Variant list = workspace.OpenReportList();
    const VariantArray& rows = list.ArrayValue();
    ASSERT_EQ(rows.Rank(), 2);
    EXPECT_EQ(rows.UBound(1) - rows.LBound(1) + 1, 4);
    const VariantArray& first = rows(0, 1).ArrayValue();
    EXPECT_EQ(first.UBound(), 5) << "every row has entries 0 to 5, which the component reads whatever the kind";
    EXPECT_EQ(first(0), Variant(int16_t{8}));
    EXPECT_EQ(first(3), Variant(int32_t{2008}));
    EXPECT_EQ(first(4), Variant(int32_t{5}));
    const VariantArray& daily = rows(2, 1).ArrayValue();
    EXPECT_EQ(daily(3), Variant(int16_t{-100}));
    EXPECT_EQ(daily(4), Variant(int32_t{-100}));
    EXPECT_EQ(daily(5), Variant(Date::FromCivil(2008, 11, 8)));
    EXPECT_TRUE(rows(3, 1).ArrayValue()(3).IsEmpty());

    // The component's own checks read the list as the host meant it.
    Component().HaveOpenRptInfo = list;
    EXPECT_TRUE(IsReportDataOpen(8, "资产负债表", 1, 2008, 5, "", Date()));
    EXPECT_FALSE(IsReportDataOpen(8, "资产负债表", 1, 2008, 6, "", Date()));
    EXPECT_FALSE(IsReportDataOpen(8, "利润表", 3, 2008, 2, "", Date())) << "viewing does not block filling";
    EXPECT_TRUE(IsReportDataOpen(8, "资金日报", 0, -100, -100, "", Date::FromCivil(2008, 11, 9)));
    EXPECT_TRUE(IsTemplateOpen(2, "年度汇总表"));
    EXPECT_FALSE(IsTemplateOpen(2, "资产负债表"));
}

TEST_F(WorkspaceTest, AnEmptyOrMissingWorkspaceHasNothingOpen) {
    EXPECT_TRUE(workspace.OpenReportList().IsEmpty());
    EXPECT_TRUE(Workspace(root / "nowhere").OpenReportList().IsEmpty());
    EXPECT_TRUE(Workspace(root / "nowhere").Workbooks().empty());
}

TEST_F(WorkspaceTest, AnOpenedWorkbookNeverOverwritesAnotherAndStaysInside) {
    const Bytes content = OpenedContent({.name = "../../x/evil"});
    const auto properties = ReportProperties::Read(suite::ReadXlsx(content));
    const fs::path first = workspace.Add(content, properties, {});
    const fs::path second = workspace.Add(content, properties, {});
    EXPECT_EQ(first.parent_path(), root / "workspace");
    EXPECT_EQ(second.parent_path(), root / "workspace");
    EXPECT_EQ(first.filename().string(), "_.._x_evil 2008-05 RMB.xlsx");
    EXPECT_EQ(second.filename().string(), "_.._x_evil 2008-05 RMB (2).xlsx");
    EXPECT_EQ(ReadFileBytes(first), content);

    // A link planted under the next name is not followed.
    fs::create_symlink(root / "target", root / "workspace" / "_.._x_evil 2008-05 RMB (3).xlsx");
    const fs::path third = workspace.Add(content, properties, {});
    EXPECT_EQ(third.filename().string(), "_.._x_evil 2008-05 RMB (4).xlsx");
    EXPECT_FALSE(fs::exists(root / "target"));
}

TEST_F(WorkspaceTest, OnlyWorkbooksOfTheWorkspaceCanBeNamed) {
    Write("book.xlsx", OpenedContent({}));
    std::ofstream(root / "outside.xlsx") << "x";
    fs::create_symlink(root / "outside.xlsx", root / "workspace" / "link.xlsx");
    Write("notes.txt", Bytes{'x'});

    EXPECT_EQ(workspace.Resolve("book.xlsx"), root / "workspace" / "book.xlsx");
    EXPECT_EQ(workspace.Resolve((root / "workspace" / "book.xlsx").string()), root / "workspace" / "book.xlsx");
    for (const std::string& bad : std::vector<std::string>{"missing.xlsx", "notes.txt", "link.xlsx", "../outside.xlsx",
                                  (root / "outside.xlsx").string(), (root / "workspace" / ".." / "outside.xlsx").string()})
        EXPECT_THROW((void)workspace.Resolve(bad), HostError) << bad;
}

TEST_F(WorkspaceTest, ReplacingAWorkbookLeavesNoPartialFileBehind) {
    Write("book.xlsx", OpenedContent({}));
    const fs::path path = workspace.Resolve("book.xlsx");
    const Bytes changed = OpenedContent({.period = 6});
    workspace.Replace(path, changed);
    EXPECT_EQ(ReadFileBytes(path), changed);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / "workspace")) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace torvane::host
