/*
 * Checks the wait cursor, the help key and the reporting of a missing help component against a
 * user interface that only records. Wait cursors are counted, so the pointer changes at the first
 * begin and the last end but not between. F1 creates the help object on first use and keeps it for
 * later presses.
 */
#include <gtest/gtest.h>

#include "component/help_key.h"
#include "component/session_fakes.h"
#include "component/wait_cursor.h"
#include "platform/os/os.h"
#include "support/recording_ui.h"

namespace torvane {
namespace {

using testing::HelpFake;
using testing::RegisterShared;

class DialogConventionsTest : public ::testing::Test {
protected:
    // The cursor count and the kept help object outlive a single test, so both ends of each test
    // reset them.
    void SetUp() override { testing::ResetEverything(); }
    void TearDown() override { testing::ResetEverything(); }
    testing::RecordingUiGuard ui;
};

TEST_F(DialogConventionsTest, NestedWaitCursorsShowOneHourglass) {
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursorCount(), 2);
        }
        EXPECT_EQ(ScreenPointer(), kPointerHourglass);
    }
    EXPECT_EQ(ui->pointers, (std::vector<int16_t>{kPointerHourglass, kPointerDefault}));
}

TEST_F(DialogConventionsTest, EndingTheLastRestoresTheDefaultWhateverHappenedBetween) {
    {
        WaitCursor only;
        // The pointer set in between is not remembered: the end goes to the default, not back to
        // 5.
        SetScreenPointer(5);
    }
    EXPECT_EQ(ScreenPointer(), kPointerDefault);
}

TEST_F(DialogConventionsTest, EndingMoreThanBegunIsError1) {
    try {
        EndWaitCursor();
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), 1);
        EXPECT_EQ(e.Description(), "");
    }
    EXPECT_TRUE(ui->pointers.empty());
}

TEST_F(DialogConventionsTest, F1OpensHelpEachTimeWithOneHelpObject) {
    int made = 0;
    auto help = RegisterShared<HelpFake>(progid::kChmHelp, &made);
    EXPECT_FALSE(HandleHelpKey(13, 0, "", 0, "", 0));
    EXPECT_FALSE(HandleHelpKey(113, 0, "", 0, "", 0));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(HandleHelpKey(kKeyF1, 1, "a", 2, "b", 3));
    FormHelpKeyDown(kKeyF1);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(help->calls.size(), 2u);
    const auto& c = help->calls[0];
    // The second value is 0 in both calls and comes from none of the caller's arguments.
    EXPECT_EQ(std::make_tuple(c.a, c.b, c.c, c.d, c.e, c.f), std::make_tuple(1, int16_t{0}, std::string("a"), 2, std::string("b"), 3));
    const auto& z = help->calls[1];
    EXPECT_EQ(std::make_tuple(z.a, z.b, z.c, z.d, z.e, z.f), std::make_tuple(0, int16_t{0}, std::string(), 0, std::string(), 0));
}

TEST_F(DialogConventionsTest, AMissingHelpIsReportedNotFatal) {
    // No help component is registered after the reset, so creating it fails.
    FormHelpKeyDown(kKeyF1);
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0].Number(), errc::kCannotCreateObject);
}

}  // namespace
}  // namespace torvane
