// The counted wait cursor and the help key that every form shares.
#include <gtest/gtest.h>

#include "floor/help_key.h"
#include "floor/wait_cursor.h"
#include "platform/os/os.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::FakeChmHelp;
using testing::RegisterFake;

// Checks the two conventions that forms share: a wait cursor that is counted, so that only the
// outermost one changes the screen pointer, and a help key that opens help through one shared
// object. The tests read the pointer changes and reported errors that the suite fixture's ui
// records, and the calls that the fake help object receives.
class DialogConventionsTest : public testing::SuiteFixture {};

TEST_F(DialogConventionsTest, NestedWaitCursorsShowOneHourglass) {
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursorCount(), 2);
        }
        EXPECT_EQ(ScreenPointer(), kPointerHourglass);
    }
    // Just two changes for two cursors: the inner one neither sets nor resets the pointer.
    EXPECT_EQ(ui->pointers, (std::vector<int16_t>{kPointerHourglass, kPointerDefault}));
}

TEST_F(DialogConventionsTest, EndingTheLastRestoresTheDefaultWhateverHappenedBetween) {
    {
        WaitCursor only;
        // Ending restores the default pointer, not the one shown before, so this change does not
        // survive.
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
    auto help = RegisterFake<FakeChmHelp>(progid::kChmHelp);
    EXPECT_FALSE(HandleHelpKey(13, 0, "", 0, "", 0));
    EXPECT_FALSE(HandleHelpKey(113, 0, "", 0, "", 0));
    // Other keys are declined without even creating the help object.
    EXPECT_EQ(help->created, 0);
    EXPECT_TRUE(HandleHelpKey(kKeyF1, 1, "a", 2, "b", 3));
    FormHelpKeyDown(kKeyF1);
    EXPECT_EQ(help->created, 1);
    EXPECT_EQ(testing::CallTexts("ClsCHMHelp"),
              (std::vector<std::string>{
                  "ClsCHMHelp.ShowHELP(Long 1, Integer 0, String \"a\", Long 2, String \"b\", Long 3)",
                  "ClsCHMHelp.ShowHELP(Long 0, Integer 0, String \"\", Long 0, String \"\", Long 0)"}));
}

TEST_F(DialogConventionsTest, AMissingHelpIsReportedNotFatal) {
    // No help component is registered here, so creating it fails; the error goes to the ui instead
    // of being thrown at the form.
    FormHelpKeyDown(kKeyF1);
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0].Number(), errc::kCannotCreateObject);
}

}  // namespace
}  // namespace torvane
