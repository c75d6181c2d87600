// A demo report as a member fills it, rendered by LibreOffice: the workbook that torvane fill opened, with
// three amounts entered, its ITEM formula evaluated and its date of preparation set, printed to PDF. The
// page must show the title, the amounts in their format and the date in its format; its image goes to
// $TORVANE_SCREENSHOT_DIR (or screenshots/ under the working directory), the README's picture of a
// filled report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "suite/suite_fixture.h"
#include "suite/torvane_command.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TorvaneCommand;

int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(DemoReportRenderingTest, LibreOfficePrintsAFilledReportInItsDesign) {
    if (Shell("command -v soffice >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs LibreOffice (soffice) and pdftoppm (Debian packages libreoffice-calc, "
                        "poppler-utils); not checked";
    TempDir dir;
    TorvaneCommand torvane(dir.Path());
    // May of the year the dialog offers, which is the year the demo's ledger holds: the page then shows May's
    // ledger amount whatever today is.
    constexpr int kMonth = 5;
    const std::string book = TorvaneCommand::Field(
        torvane.Run("fill", fmt::format("printf 'tick M01\\nset txtMonth {}\\nclick cmdOK\\n'", kMonth)), "opened");
    ASSERT_FALSE(book.empty());
    // 2024-05-31 as the workbook counts days.
    for (const char* entry : {"B3 150000", "B4 86000.5", "B5 43000", "B10 45443"})
        torvane.Run(fmt::format("set-cell {} {}", TorvaneCommand::Quote(book), entry));
    torvane.Run("item " + TorvaneCommand::Quote(book));
    torvane.Run("save " + TorvaneCommand::Quote(book));
    fs::copy_file(dir.Path() / book, dir.Path() / "report.xlsx");

    const std::string folder = TorvaneCommand::Quote(dir.Path());
    ASSERT_EQ(Shell(fmt::format("cd {} && timeout 180 soffice -env:UserInstallation=file://{}/profile --headless "
                                "--convert-to pdf report.xlsx >/dev/null 2>&1",
                                folder, dir.Path().string())),
              0);
    ASSERT_EQ(Shell(fmt::format("cd {} && pdftotext -layout report.pdf report.txt", folder)), 0);
    std::ifstream in(dir.Path() / "report.txt");
    const std::string page(std::istreambuf_iterator<char>(in), {});
    // 12,500.00 is May's ledger amount in the demo: 10000 + 500 × month.
    static_assert(kMonth == 5);
    for (const char* shown : {"资产负债表", "150,000.00", "86,000.50", "279,000.50", "12,500.00", "2024-05-31", "金额单位"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << " is not on the printed page:\n" << page;

    const char* screenshots = std::getenv("TORVANE_SCREENSHOT_DIR");
    const fs::path into = screenshots && *screenshots ? fs::path(screenshots) : fs::current_path() / "screenshots";
    fs::create_directories(into);
    // The upper part of the A4 page at 110 dots an inch, where the report stands.
    ASSERT_EQ(Shell(fmt::format("cd {} && pdftoppm -r 110 -png -singlefile -x 120 -y 60 -W 680 -H 400 report.pdf {}",
                                folder, TorvaneCommand::Quote(into / "filled_report_chs"))),
              0);
    EXPECT_TRUE(fs::exists(into / "filled_report_chs.png"));
}

}  // namespace
}  // namespace torvane::suite
