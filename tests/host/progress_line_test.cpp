#include <gtest/gtest.h>

#include <sstream>

#include "host/progress_line.h"
#include "suite/objects/progress.h"

namespace torvane::host {
namespace {

// At a terminal the line is rewritten in place and cleared at the end; elsewhere nothing is written, not even
// for the suite's own progress.
TEST(ProgressLineTest, OnlyATerminalSeesTheProgressAndTheLineGoesAtTheEnd) {
    std::ostringstream terminal;
    {
        const ProgressLine progress(terminal, true);
        suite::ReportProgress("接收交换包", 0, 3);
        suite::ReportProgress("接收交换包", 2, 3);
        suite::ReportProgress("接收交换包", 3, 3);
        suite::ReportProgress("CS_REF_F", 200, 450);
    }
    EXPECT_EQ(terminal.str(), "\r\x1b[K接收交换包 0/3\r\x1b[K接收交换包 2/3\r\x1b[K\r\x1b[KCS_REF_F 200/450\r\x1b[K");
    suite::ReportProgress("after", 1, 2);
    EXPECT_TRUE(terminal.str().ends_with("\r\x1b[K")) << "the sink goes with the line";

    std::ostringstream file;
    {
        const ProgressLine progress(file, false);
        suite::ReportProgress("CS_REF_F", 200, 450);
    }
    EXPECT_EQ(file.str(), "");
}

}  // namespace
}  // namespace torvane::host
