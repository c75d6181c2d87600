// The torvane command on a server store, as an administrator and an accountant use it: init with the demo,
// login, fill, save and view through TORVANE_SUITE, the move to a file with suite copy, and a location with a
// password refused without showing it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "suite/store/schema.h"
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

}  // namespace
}  // namespace torvane::host
