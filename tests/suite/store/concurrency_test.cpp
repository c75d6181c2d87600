// Several processes on one store: saves at the same time lose nothing and never fail for a busy store, and a
// process killed in the middle of a save leaves the store whole with every save it had finished.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "platform/suite/cs_win.h"
#include "suite/objects/cs_win_object.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kRmb;

constexpr int32_t kSharedYear = 2008;

// One save through the session object, as the component makes it.
void SaveThroughSession(const std::string& props, int32_t year, int32_t period, const Bytes& content) {
    CsWinObject csWin;
    csWin.Login()->SetsDsn(props);
    auto record = csWin.RptObjects()->RptContentSet()->CreateNew();
    record->SetRptGroupID(kMonthlyId);
    record->SetRptType(1);
    record->SetCurrencyID(kRmb);
    record->SetCompanyNum("01");
    record->SetYear(year);
    record->SetPeriod(period);
    record->SetDay(Date::FromCivil(1900, 1, 1));
    record->SetRptContent(Variant(content));
    record->SetIsChecked(false);
    record->Save();
}

// A stored workbook of about that size, told apart by its label.
Bytes Labelled(const std::string& label, size_t size) {
    Workbook book;
    Sheet& sheet = book.AddSheet("Sheet1");
    sheet.SetValue("A1", Variant(label));
    sheet.SetValue("A2", Variant(std::string(size, 'z')));
    return WriteStoredForm(book);
}

// Runs the body in a child process; the child ends with 0 when the body returned and 1 when it threw, after
// writing the error to standard error.
template <class Body>
pid_t Spawn(Body body) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int code = 0;
    try {
        body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child %d: %s\n", getpid(), error.what());
        code = 1;
    }
    std::fflush(stderr);
    _exit(code);
}

int ExitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConcurrencyTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        // A child must not share the connections of its parent.
        ResetStorePool();
    }
    Bytes ContentOf(int32_t year, int32_t period) {
        auto database = OpenStore(store);
        auto query = database->Prepare(
            "SELECT FRptContent FROM report_data WHERE FRptGroupID = ?1 AND FYear = ?2 AND FPeriod = ?3");
        query.Bind(1, kMonthlyId).Bind(2, year).Bind(3, period);
        return query.Next() ? query.Blob(0) : Bytes();
    }
};

TEST_P(ConcurrencyTest, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int kRounds = 40;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = Spawn([&, child] {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 1) throw std::runtime_error("no start signal");
            for (int round = 0; round < kRounds; ++round) {
                // Every round both write the shared key and one of their own.
                SaveThroughSession(keeperProps, kSharedYear, 1, Labelled(fmt::format("child {} round {}", child, round), 4096));
                SaveThroughSession(keeperProps, 3000 + child, round + 1, Labelled(fmt::format("own {} {}", child, round), 4096));
            }
        });
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "gg", 2), 2);
    close(start[1]);
    for (pid_t pid : children) EXPECT_EQ(ExitCode(pid), 0) << "a child failed; see its error above";

    for (int child = 0; child < 2; ++child)
        for (int round = 0; round < kRounds; ++round)
            EXPECT_EQ(ContentOf(3000 + child, round + 1), Labelled(fmt::format("own {} {}", child, round), 4096))
                << child << " " << round;
    const Bytes shared = ContentOf(kSharedYear, 1);
    EXPECT_TRUE(shared == Labelled(fmt::format("child 0 round {}", kRounds - 1), 4096) ||
                shared == Labelled(fmt::format("child 1 round {}", kRounds - 1), 4096));
    auto database = OpenStore(store);
    auto count = database->Prepare("SELECT count(*) FROM report_data");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Int(0), 2 * kRounds + 1);
}

TEST_P(ConcurrencyTest, AProcessKilledDuringASaveLeavesTheStoreWhole) {
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = Spawn([&] {
        close(done[0]);
        for (int32_t n = 1;; ++n) {
            // Large content, so that a good part of the child's time is spent inside a save.
            SaveThroughSession(keeperProps, 4000 + n / 12, n % 12 + 1, Labelled(fmt::format("save {}", n), 1 << 20));
            if (write(done[1], &n, sizeof n) != sizeof n) return;
        }
    });
    close(done[1]);
    std::set<int32_t> finished;
    int32_t n = 0;
    while (finished.size() < 15 && read(done[0], &n, sizeof n) == sizeof n) finished.insert(n);
    kill(child, SIGKILL);
    while (read(done[0], &n, sizeof n) == sizeof n) finished.insert(n);
    close(done[0]);
    ExitCode(child);

    if (!OnServer()) {
        auto database = OpenStore(store);
        auto check = database->Prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.Next());
        EXPECT_EQ(check.Text(0), "ok");
    }
    ASSERT_GE(finished.size(), 15u);
    for (int32_t saved : finished)
        EXPECT_EQ(ContentOf(4000 + saved / 12, saved % 12 + 1), Labelled(fmt::format("save {}", saved), 1 << 20)) << saved;
}

TORVANE_ON_BOTH_ENGINES(ConcurrencyTest);

}  // namespace
}  // namespace torvane::suite
