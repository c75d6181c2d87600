// The process-wide state: one call puts every piece back, and every piece that a file keeps is registered there.
#include "platform/automation/process_state.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/automation/date_functions.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

TEST(ProcessStateTest, OneCallPutsThePiecesBackAsANewProcessHasThem) {
    const std::string pattern = ShortDatePattern();
    SetClockForTests(Date::FromCivil(2008, 5, 20));
    SetShortDatePattern("dd/MM/yyyy");
    ResetProcessState();
    EXPECT_NE(Today(), Date::FromCivil(2008, 5, 20));
    EXPECT_EQ(ShortDatePattern(), pattern);
}

// The state of a file is its function-local `static ...State state;`, by the convention of the tree.
TEST(ProcessStateTest, EveryFileThatKeepsStateRegistersIt) {
    const std::regex kept(R"(static\s+[\w:]*State\s+state\s*;)");
    const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        if (!std::regex_search(source, kept)) continue;
        ++files;
        EXPECT_NE(source.find("const ProcessState k"), std::string::npos)
            << fs::relative(entry.path(), src).generic_string()
            << " keeps process-wide state without registering its reset";
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace torvane
