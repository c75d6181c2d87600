// A server that stops in the middle of a save: the save fails with a clear message, nothing of it remains, and
// the next command works once the server is back. The test runs a cluster of its own, since it stops it.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/sessions.h"
#include "suite/store/postgres_database.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

constexpr const char* kPeriodFilter = " FRptGroupID=1 and FCompanyNum='01' and FCurrencyID=1 and FYear=2024 and FPeriod=5";

void Save(const std::string& props, const std::string& label) {
    testing::SaveThroughSession(props, 2024, 5, testing::StoredContent(label));
}

// The cluster's postmaster and every process that it started (the backends among them).
std::vector<pid_t> ServerProcesses(const testing::PgCluster& cluster) {
    std::ifstream pidFile(cluster.Folder() + "/data/postmaster.pid");
    pid_t postmaster = 0;
    pidFile >> postmaster;
    std::vector<pid_t> processes{postmaster};
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state parent ...", where the name may hold blanks and parentheses.
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == postmaster) processes.push_back(std::stoi(name));
    }
    return processes;
}

class ServerStoppedTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetSuiteProcess();
        cluster = testing::PgCluster::StartOwn();
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        database = cluster->CreateDatabase();
        store = cluster->Location(database);
        admin::CreateSuiteStore(store);
        // A server store's key file is the working directory's unless set: the test's own one.
        admin::SetSetting(store, setting::kKeyFile, keys.File("suite.keys"));
        admin::AddCompany(store, "00", "集团总部");
        admin::AddCompany(store, "01", "华东分公司", "00");
        admin::AddCurrency(store, "RMB", "人民币", 1);
        admin::AddTemplate(store, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("template"));
        admin::AddUser(store, "keeper", "01", "keeper-password");
        for (const auto& right : admin::kRights) admin::Grant(store, "keeper", right.code);
        props = Login(store, "keeper", "keeper-password", "EN");
        PublishProcessProperty(kLanguageProperty, "EN");
        ResetStorePool();
    }
    void TearDown() override {
        testing::ResetSuiteProcess();
        cluster.reset();
    }

    std::unique_ptr<testing::PgCluster> cluster;
    std::string database, store, props;
    testing::TempDir keys;
};

TEST_F(ServerStoppedTest, TheSaveFailsClearlyNothingRemainsAndTheNextCommandWorks) {
    // Another connection holds the table, so that the save waits inside its transaction until the server goes.
    PGconn* holder = PQconnectdb(fmt::format("host={} user=postgres dbname={}", cluster->Folder(), database).c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN; LOCK TABLE report_data IN ACCESS EXCLUSIVE MODE"));

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // The published properties are the process's own.
        PublishProcessProperty(kLanguageProperty, "EN");
        std::string outcome = "saved";
        try {
            Save(props, "lost in the stop");
        } catch (const ComError& error) {
            outcome = error.Description();
        }
        (void)!write(report[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(report[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    cluster->StopServer();
    std::string outcome;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    waitpid(child, nullptr, 0);
    PQfinish(holder);
    EXPECT_NE(outcome.find("The connection to the store server postgresql://torvane_suite@/"), std::string::npos)
        << outcome;
    EXPECT_EQ(outcome.find("password"), std::string::npos);

    // While the server is away, a command says so; once it is back, the next command works.
    ResetStorePool();
    try {
        Save(props, "no server");
        ADD_FAILURE() << "saved without a server";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("The store server postgresql://torvane_suite@/"), std::string::npos)
            << error.Description();
    }
    cluster->StartServer();
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    EXPECT_FALSE(info->IsExists(props, kPeriodFilter));
    Save(props, "after the restart");
    const auto record = info->GetDetail(props, kPeriodFilter);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(testing::LabelOf(record->GetField("FRptContent")), "after the restart");
}

TEST_F(ServerStoppedTest, AServerThatDiesAtAnyStepOfASaveEndsTheSaveWithAClearMessage) {
    // A wait that never ended would hang the test; the alarm ends it instead.
    alarm(120);
    // The throwaway cluster commits asynchronously; the session must outlive the first crash.
    cluster->Superuser(database, "CHECKPOINT");
    for (int step = 1;; ++step) {
        int sent = 0;
        bool killed = false;
        PostgresDatabase::BeforeEachStatement() = [&] {
            if (++sent != step) return;
            cluster->KillServer();
            killed = true;
        };
        std::string outcome = "saved";
        try {
            Save(props, fmt::format("step {}", step));
        } catch (const ComError& error) {
            outcome = error.Description();
        }
        PostgresDatabase::BeforeEachStatement() = nullptr;
        if (!killed) {
            // Past the save's last statement: it went through whole.
            EXPECT_EQ(outcome, "saved");
            EXPECT_GT(step, 2);
            break;
        }
        EXPECT_NE(outcome.find("store server postgresql://torvane_suite@/"), std::string::npos)
            << "step " << step << ": " << outcome;
        cluster->StartServer();
        ResetStorePool();
    }
    alarm(0);
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    const auto record = info->GetDetail(props, kPeriodFilter);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(testing::LabelOf(record->GetField("FRptContent")).find("step "), std::string::npos);
}

TEST_F(ServerStoppedTest, AServerThatStopsAnsweringOnItsSocketEndsTheCallWithinTheBusyTimeout) {
    alarm(60);
    admin::SetSetting(store, setting::kBusyTimeoutMs, "1500");
    ResetStorePool();
    // A connection in the pool that has done its work, so that the wait below is one on an answer.
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    EXPECT_FALSE(info->IsExists(props, kPeriodFilter));
    // The server stays up, its socket open, and answers nothing.
    const std::vector<pid_t> processes = ServerProcesses(*cluster);
    ASSERT_GT(processes.size(), 1u);
    for (const pid_t process : processes) kill(process, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    std::string outcome = "saved";
    try {
        Save(props, "unanswered");
    } catch (const ComError& error) {
        outcome = error.Description();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    for (const pid_t process : processes) kill(process, SIGCONT);
    EXPECT_NE(outcome.find("The store server postgresql://torvane_suite@/"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("gave no answer within 3 seconds"), std::string::npos) << outcome;
    // The busy timeout and the grace that lets a lock wait end as the server's own busy answer.
    EXPECT_GE(waited, std::chrono::milliseconds(2500));
    EXPECT_LT(waited, std::chrono::milliseconds(4500));
    alarm(0);

    // The connection that got no answer is given up; the next call, on a new one, goes through.
    Save(props, "answered");
    const auto record = info->GetDetail(props, kPeriodFilter);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(testing::LabelOf(record->GetField("FRptContent")), "answered");
}

}  // namespace
}  // namespace torvane::suite
