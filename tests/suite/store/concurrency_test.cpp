// Several processes on one store: saves at the same time lose nothing and never fail for a busy store, and a
// process killed in the middle of a save leaves the store whole with every save it had finished. The load of
// a month end, 32 processes saving, deleting and reading for TORVANE_CONCURRENCY_SECONDS (4 unless set;
// `TORVANE_CONCURRENCY_SECONDS=60 ./x test` runs the full minute), loses nothing on either engine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/suite/cs_win.h"
#include "suite/objects/cs_win_object.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kRmb;
using testing::SaveThroughSession;

constexpr int32_t kSharedYear = 2008;

// The periods that each child writes alone: twelve a year, apart from the other child's and the shared one.
int32_t OwnYear(int child, int round) { return 2010 + 10 * child + round / 12; }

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
                SaveThroughSession(keeperProps, OwnYear(child, round), round % 12 + 1, Labelled(fmt::format("own {} {}", child, round), 4096));
            }
        });
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "gg", 2), 2);
    close(start[1]);
    for (pid_t pid : children) EXPECT_EQ(ExitCode(pid), 0) << "a child failed; see its error above";

    for (int child = 0; child < 2; ++child)
        for (int round = 0; round < kRounds; ++round)
            EXPECT_EQ(ContentOf(OwnYear(child, round), round % 12 + 1), Labelled(fmt::format("own {} {}", child, round), 4096))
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
            SaveThroughSession(keeperProps, 2040 + n / 12, n % 12 + 1, Labelled(fmt::format("save {}", n), 1 << 20));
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
        EXPECT_EQ(ContentOf(2040 + saved / 12, saved % 12 + 1), Labelled(fmt::format("save {}", saved), 1 << 20)) << saved;
}

std::string Filter(int32_t year, int32_t period) {
    return fmt::format(" FRptGroupID={} and FCompanyNum='01' and FCurrencyID={} and FYear={} and FPeriod={}", kMonthlyId,
                       kRmb, year, period);
}

std::string LabelIn(const std::shared_ptr<CsRptContent>& record) {
    return record ? testing::LabelOf(record->RptContent()) : std::string();
}

int LoadSeconds() {
    const char* configured = std::getenv("TORVANE_CONCURRENCY_SECONDS");
    const int seconds = configured ? std::atoi(configured) : 0;
    return seconds > 0 ? seconds : 4;
}

TEST_P(ConcurrencyTest, ThirtyTwoProcessesSavingDeletingAndReadingLoseNothing) {
    constexpr int kProcesses = 32, kPeriods = 6;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LoadSeconds());
    std::vector<pid_t> children;
    for (int child = 0; child < kProcesses; ++child) {
        children.push_back(Spawn([&, child] {
            // What this process left in its own reports, period by period; "" for a deleted one.
            std::map<int32_t, std::string> own;
            int busy = 0, rounds = 0;
            const int32_t year = 2050 + child;
            CsWinObject csWin;
            csWin.Login()->SetsDsn(keeperProps);
            for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round, ++rounds) {
                try {
                    SaveThroughSession(keeperProps, kSharedYear, 1, testing::StoredContent(fmt::format("shared {} {}", child, round)));
                    const int32_t period = round % kPeriods + 1;
                    const std::string label = fmt::format("own {} {}", child, round);
                    SaveThroughSession(keeperProps, year, period, testing::StoredContent(label));
                    own[period] = label;
                    auto set = csWin.RptObjects()->RptContentSet();
                    if (LabelIn(set->GetDetail(Filter(year, period))) != label)
                        throw std::runtime_error(fmt::format("period {} does not hold {}", period, label));
                    if (round % 3 == 2) {
                        const int32_t gone = (round + 3) % kPeriods + 1;
                        if (!own[gone].empty()) {
                            set->Delete(set->GetDetail(Filter(year, gone)));
                            own[gone].clear();
                        }
                    }
                    if (LabelIn(set->GetDetail(Filter(kSharedYear, 1))).rfind("shared ", 0) != 0)
                        throw std::runtime_error("the shared report is not there");
                } catch (const ComError& error) {
                    // The one failure allowed: the clean message of a busy store.
                    if (error.Number() != suite_errc::kStoreBusy) throw;
                    ++busy;
                }
            }
            std::ofstream out(dir.File(fmt::format("child-{}.txt", child)));
            out << rounds << " " << busy << "\n";
            for (const auto& [period, label] : own) out << period << " " << (label.empty() ? "-" : label) << "\n";
        }));
    }
    for (pid_t pid : children) EXPECT_EQ(ExitCode(pid), 0) << "a child failed; see its error above";

    int rounds = 0, busy = 0;
    for (int child = 0; child < kProcesses; ++child) {
        std::ifstream in(dir.File(fmt::format("child-{}.txt", child)));
        int childRounds = 0, childBusy = 0;
        ASSERT_TRUE(in >> childRounds >> childBusy) << child;
        rounds += childRounds;
        busy += childBusy;
        int32_t period = 0;
        std::string word, number, round;
        while (in >> period >> word) {
            const std::string expected = word == "-" ? std::string() : word + " " + (in >> number >> round, number + " " + round);
            const Bytes stored = ContentOf(2050 + child, period);
            EXPECT_EQ(stored.empty() ? std::string() : testing::LabelOf(Variant(stored)), expected)
                << "child " << child << " period " << period;
        }
    }
    EXPECT_GT(rounds, kProcesses);
    std::printf("%d processes, %d rounds of save, save, read, delete and read; %d told a busy store\n", kProcesses,
                rounds, busy);
}

TORVANE_ON_BOTH_ENGINES(ConcurrencyTest);

}  // namespace
}  // namespace torvane::suite
