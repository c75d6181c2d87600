// Workbook file names from template names: nothing leads out of the workspace, long names, the title's parts.
#include <gtest/gtest.h>

#include "host/report_workbooks.h"
#include "host/safe_name.h"

namespace torvane::host {
namespace {

using testing::Opening;
using testing::OpenedWorkbook;

TEST(SafeNameTest, NothingInATemplateNameLeadsOutOfTheWorkspace) {
    struct Case {
        std::string given, safe;
    };
    const Case cases[] = {
        {"资产负债表", "资产负债表"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"..", "report"},
        {".", "report"},
        {"", "report"},
        {"   ", "report"},
        {".hidden", "hidden"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {std::string("line\nbreak\ttab\x7f") + "end", "line_break_tab_end"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"bad \xff\xfe utf8 \xe6\x8a", "bad __ utf8 __"},
        {"surrogate \xed\xa0\x80", "surrogate ___"},
        {"  blanks and dots. ", "blanks and dots"},
    };
    for (const auto& c : cases) {
        const std::string safe = SafeFileStem(c.given);
        EXPECT_EQ(safe, c.safe) << c.given;
        EXPECT_EQ(safe.find('/'), std::string::npos);
        EXPECT_NE(safe.front(), '.');
    }
}

TEST(SafeNameTest, ALongNameIsCutAtACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "报";  // three bytes each
    const std::string safe = SafeFileStem(name);
    EXPECT_LE(safe.size(), 160u);
    EXPECT_EQ(safe.size() % 3, 0u);
    EXPECT_EQ(safe.substr(0, 3), "报");
}

TEST(SafeNameTest, TheTitleTellsTemplatePeriodAndCurrency) {
    struct Case {
        Opening opening;
        std::string title;
    };
    const Case cases[] = {
        {{.cycle = 1, .period = 5}, "资产负债表 2008-05 RMB"},
        {{.cycle = 3, .period = 2}, "资产负债表 2008-Q2 RMB"},
        {{.cycle = 6, .period = 2}, "资产负债表 2008-H2 RMB"},
        {{.cycle = 12, .period = 1}, "资产负债表 2008 RMB"},
        {{.cycle = 0, .day = Date::FromCivil(2008, 11, 8), .currency = "USD"}, "资产负债表 2008-11-08 USD"},
        {{.kind = 7, .cycle = 1, .period = 12}, "资产负债表 2008-12 RMB view"},
        {{.kind = 2}, "资产负债表 template"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkbookTitle(ReportProperties::Read(OpenedWorkbook(c.opening))), c.title);
}

}  // namespace
}  // namespace torvane::host
