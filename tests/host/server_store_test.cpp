// The torvane command on a server store, as an administrator and an accountant use it: init with the demo,
// login, fill, save and view through TORVANE_SUITE, the move to a file with suite copy, a location with a
// password refused without showing it, and a person's month through PgBouncer in transaction mode.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "suite/store/schema.h"
#include "support/pg_bouncer.h"
#include "support/pg_cluster.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
};

class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = testing::PgCluster::Shared();
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        database = cluster->CreateDatabase();
        location = cluster->Location(database);
        folder = fs::temp_directory_path() / fmt::format("torvane-server-{}", std::random_device{}());
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (!cluster) return;
        fs::remove_all(folder);
        cluster->DropDatabase(database);
    }

    // Runs torvane in the test's folder with TORVANE_SUITE naming the server store; input goes to its stdin.
    Outcome Torvane(const std::string& arguments, const std::string& input = {}) {
        std::ofstream(folder / "input.txt") << input;
        const std::string command = fmt::format(
            "cd '{0}' && HOME='{0}' XDG_CONFIG_HOME='{0}/config' XDG_DATA_HOME='{0}/data' TORVANE_WORKSPACE=workspace "
            "TORVANE_SUITE='{1}' '{2}' {3} < input.txt 2>&1",
            folder.string(), location, TORVANE_BINARY, arguments);
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
        const int status = pclose(pipe);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }
    std::string Password(const std::string& user) {
        std::ifstream in(folder / "torvane-suite-passwords.txt");
        for (std::string name, password; in >> name >> password;)
            if (name == user) return password;
        return {};
    }

    testing::PgCluster* cluster = nullptr;
    std::string database, location;
    fs::path folder;
};

TEST_F(ServerStoreTest, AnAccountantFillsAndSavesOnTheServerAndTheStoreMovesToAFile) {
    const Outcome init = Torvane("suite init --demo");
    ASSERT_EQ(init.status, 0) << init.output;
    EXPECT_NE(init.output.find("store: postgresql://torvane_suite@/" + database), std::string::npos) << init.output;
    ASSERT_EQ(Torvane("login --user accountant", Password("accountant") + "\n").status, 0);
    const Outcome fill = Torvane("fill", "tick M01\nset txtYear 2024\nset txtMonth 5\nclick cmdOK\n");
    ASSERT_NE(fill.output.find("opened: workspace/资产负债表 2024-05 RMB.xlsx"), std::string::npos) << fill.output;
    ASSERT_EQ(Torvane("set-cell '资产负债表 2024-05 RMB.xlsx' B3 150000").status, 0);
    const Outcome save = Torvane("save '资产负债表 2024-05 RMB.xlsx'");
    EXPECT_NE(save.output.find("result: True"), std::string::npos) << save.output;
    EXPECT_NE(Torvane("suite migrate").output.find(fmt::format("第 {} 版，已是最新", suite::kSchemaVersion)),
              std::string::npos);

    const Outcome copy = Torvane(fmt::format("suite copy '{}' moved.db", location));
    ASSERT_EQ(copy.status, 0) << copy.output;
    EXPECT_NE(copy.output.find("table: report_data：1 行"), std::string::npos) << copy.output;
    EXPECT_NE(copy.output.find("workbooks: 11 个，校验和"), std::string::npos) << copy.output;
    // The session is the server's: the file is another store, which the person logs in to.
    const Outcome other = Torvane("--suite moved.db view", "tick M01\nclick cmdOK\n");
    EXPECT_NE(other.output.find("torvane --suite moved.db login"), std::string::npos) << other.output;
    ASSERT_EQ(Torvane("--suite moved.db login --user accountant", Password("accountant") + "\n").status, 0);
    ASSERT_EQ(Torvane("close '资产负债表 2024-05 RMB.xlsx'").status, 0);
    const Outcome viewed = Torvane("--suite moved.db view", "tick M01\nset txtYear 2024\nset txtMonth 5\nclick cmdOK\n");
    EXPECT_NE(viewed.output.find("opened: workspace/资产负债表 2024-05 RMB view.xlsx"), std::string::npos) << viewed.output;
}

TEST_F(ServerStoreTest, ALocationWithAPasswordIsRefusedAndNotShown) {
    for (const std::string& location :
         {fmt::format("postgresql://torvane_suite:Geheim-42@/{}?host={}", database, cluster->Folder()),
          fmt::format("host={} dbname={} user=torvane_suite password=Geheim-42", cluster->Folder(), database)}) {
        const Outcome refused = Torvane(fmt::format("--lang EN --suite '{}' suite init", location));
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("password file"), std::string::npos) << refused.output;
        EXPECT_EQ(refused.output.find("Geheim-42"), std::string::npos) << refused.output;
    }
    const Outcome missing = Torvane("--suite 'postgresql:///nosuch?host=/nonexistent' suite migrate");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("postgresql:///nosuch?host=/nonexistent"), std::string::npos) << missing.output;
}

// The README's backup: pg_dump by the store's owner within the whole suite's scope, and pg_restore into an
// empty database, which then holds the same rows.
TEST_F(ServerStoreTest, APgDumpBackupRestoresToTheSameStore) {
    ASSERT_EQ(Torvane("suite init --demo").status, 0);
    const std::string bin = std::getenv("TORVANE_PG_BIN") ? std::getenv("TORVANE_PG_BIN") : "/usr/lib/postgresql/15/bin";
    const std::string restored = cluster->CreateDatabase();
    const std::string backup = fmt::format(
        "PGOPTIONS='-c torvane.scope=suite' {0}/pg_dump --enable-row-security -Fc -h {1} -U torvane_suite -f store.dump {2} && "
        "PGOPTIONS='-c torvane.scope=suite' {0}/pg_restore --enable-row-security -h {1} -U torvane_suite -d {3} store.dump",
        bin, cluster->Folder(), database, restored);
    ASSERT_EQ(std::system(fmt::format("cd '{}' && {}", folder.string(), backup).c_str()), 0);
    const Outcome original = Torvane(fmt::format("suite copy '{}' original.db", location));
    const Outcome copy = Torvane(fmt::format("suite copy '{}' restored.db", cluster->Location(restored)));
    cluster->DropDatabase(restored);
    ASSERT_EQ(original.status, 0) << original.output;
    // The tables and workbooks; the key file, which no backup of the database holds, goes its own way.
    const auto tables = [](const std::string& output) {
        const size_t from = output.find("table: "), workbooks = output.find("workbooks: ");
        return output.substr(from, output.find('\n', workbooks) - from);
    };
    EXPECT_EQ(tables(copy.output), tables(original.output));
}

// Through a pooler that hands each server connection to the next transaction, every command of an
// administrator and of a person works as directly: a statement prepared by name on one command's server
// connection would meet the next command there ("already exists"), or be missing on another. The person's
// role reaches the server as itself, so that the server keeps the companies apart: the other company's
// person, through the same pooler, sees none of the first one's reports.
TEST_F(ServerStoreTest, AnAdministratorAndTwoPeopleWorkThroughPgBouncerInTransactionMode) {
    const auto bouncer = testing::PgBouncer::Start(*cluster);
    if (!bouncer) GTEST_SKIP() << testing::PgBouncer::Notice();
    const std::string owner = bouncer->OwnerLocation(database);
    const auto as = [&](const std::string& where, const std::string& arguments, const std::string& input = {}) {
        return Torvane(fmt::format("--suite '{}' {}", where, arguments), input);
    };
    const Outcome init = as(owner, "suite init --demo");
    ASSERT_EQ(init.status, 0) << init.output;
    // The companies' private keys, which the hand-in signs with, in the file that init made for every person.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".keys") {
            ASSERT_EQ(as(owner, fmt::format("suite set-setting KeyFile '{}'", entry.path().string())).status, 0);
        }
    }
    // Roles belong to the whole cluster, which other tests share.
    const std::string clerk = fmt::format("pooled_clerk_{}", getpid()), other = fmt::format("pooled_other_{}", getpid());
    const std::string password = "Pooled-secret-9";
    ASSERT_EQ(as(owner, "suite add-company 09 Pooled --parent 00").status, 0);
    for (const auto& [user, company] : {std::pair{clerk, "01"}, std::pair{other, "09"}}) {
        const Outcome added = as(owner, fmt::format("suite add-user {} --company {}", user, company), password + "\n");
        ASSERT_EQ(added.status, 0) << added.output;
        ASSERT_EQ(as(owner, fmt::format("suite grant {} all", user)).status, 0);
    }
    const std::string passFile = (folder / "people.pgpass").string();
    std::ofstream(passFile) << "*:*:*:" << clerk << ":" << password << "\n*:*:*:" << other << ":" << password << "\n";
    chmod(passFile.c_str(), 0600);
    const std::string person = bouncer->Location(database, clerk, passFile);

    const Outcome login = as(person, fmt::format("login --user {}", clerk), password + "\n");
    ASSERT_EQ(login.status, 0) << login.output;
    const Outcome fill = as(person, "fill", "tick M01\nset txtYear 2024\nset txtMonth 5\nclick cmdOK\n");
    const std::string book = "资产负债表 2024-05 RMB.xlsx";
    ASSERT_NE(fill.output.find("opened: workspace/" + book), std::string::npos) << fill.output;
    ASSERT_EQ(as(person, fmt::format("set-cell '{}' B3 150000", book)).status, 0);
    const Outcome save = as(person, fmt::format("save '{}'", book));
    EXPECT_NE(save.output.find("result: True"), std::string::npos) << save.output;
    // Saved again: the lookup finds the stored report and replaces it.
    ASSERT_EQ(as(person, fmt::format("set-cell '{}' B3 175000", book)).status, 0);
    EXPECT_NE(as(person, fmt::format("save '{}'", book)).output.find("result: True"), std::string::npos);
    const Outcome handIn = as(person, "hand-in --force", "");
    EXPECT_NE(handIn.output.find("result: True"), std::string::npos) << handIn.output;
    const Outcome status = as(person, "status --period 2024-05");
    // Both saves arrived, and the hand-in with them.
    EXPECT_NE(status.output.find("01 华东分公司  RMB 已上报 第2版"), std::string::npos) << status.output;
    ASSERT_EQ(as(person, fmt::format("close '{}'", book)).status, 0);
    const Outcome viewed = as(person, "view", "tick M01\nset txtYear 2024\nset txtMonth 5\nclick cmdOK\n");
    EXPECT_NE(viewed.output.find("view.xlsx"), std::string::npos) << viewed.output;

    // Each person's server connections log in as the person's role: the server finds the company from it.
    for (const auto& [role, rows] : {std::pair{clerk, "1"}, std::pair{other, "0"}}) {
        PGconn* connection = PQconnectdb(bouncer->Location(database, role, passFile).c_str());
        PGresult* seen = PQexec(connection, "SELECT session_user || ' ' || (SELECT count(*) FROM report_data)");
        const bool read = PQresultStatus(seen) == PGRES_TUPLES_OK;
        EXPECT_TRUE(read) << PQerrorMessage(connection);
        EXPECT_EQ(read ? std::string(PQgetvalue(seen, 0, 0)) : "", role + " " + rows);
        PQclear(seen);
        PQfinish(connection);
    }
    cluster->Superuser("postgres", fmt::format("DROP ROLE IF EXISTS {}; DROP ROLE IF EXISTS {}", clerk, other));
}

}  // namespace
}  // namespace torvane::host
