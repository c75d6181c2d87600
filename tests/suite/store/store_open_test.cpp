// Opening a store: another program's database or an empty file is no store and stays as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "suite/calls/traced_call.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

class StoreOpenTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetSuiteProcess(); }
    void TearDown() override { testing::ResetSuiteProcess(); }

    // What another program would notice of a change: its tables, its own schema version, its journal mode.
    static std::string Footprint(const std::string& path) {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string footprint;
        const auto collect = [](void* out, int columns, char** values, char**) {
            for (int i = 0; i < columns; ++i) *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "") + ";";
            return 0;
        };
        sqlite3_exec(handle,
                     "SELECT name FROM sqlite_master ORDER BY name; PRAGMA user_version; PRAGMA journal_mode;",
                     collect, &footprint, nullptr);
        sqlite3_close(handle);
        return footprint;
    }

    testing::TempDir dir;
};

TEST_F(StoreOpenTest, AnotherProgramsDatabaseOrAnEmptyFileIsNoStoreAndStaysAsItWas) {
    const std::string foreign = dir.File("notes.db");
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(handle);
    }
    const std::string empty = dir.File("empty.db");
    std::ofstream{empty};

    for (const std::string& path : {foreign, empty}) {
        const std::string before = Footprint(path);
        try {
            (void)OpenStore(path);
            ADD_FAILURE() << path << " was opened as a store";
        } catch (const ComError& error) {
            EXPECT_EQ(error.Number(), suite_errc::kStoreFailed);
            EXPECT_NE(error.Description().find(path), std::string::npos) << error.Description();
        }
        EXPECT_EQ(Footprint(path), before) << path;
    }
}

TEST_F(StoreOpenTest, ANewStoreAndItsJournalsAreTheOwnersAloneWhateverTheUmask) {
    const mode_t umask = ::umask(022);
    const std::string path = dir.File("new.db");
    {
        StoreLease store = CreateStore(path);
        store->Execute("CREATE TABLE scratch(x); INSERT INTO scratch VALUES(1);");
        for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
            struct stat info {};
            ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        }
    }
    ::umask(umask);
}

TEST_F(StoreOpenTest, AFullStoreSaysThatTheDiskIsFull) {
    const std::string path = dir.File("full.db");
    StoreLease store = CreateStore(path);
    store->Execute("CREATE TABLE scratch(x BLOB)");
    // A store that may not grow meets what a full disk does to it.
    auto pages = store->Prepare("PRAGMA page_count");
    ASSERT_TRUE(pages.Next());
    store->Execute("PRAGMA max_page_count=" + std::to_string(pages.Int(0) + 1));
    try {
        store->Prepare("INSERT INTO scratch VALUES(?1)").Bind(1, Bytes(1u << 20, 0x5a)).Run();
        ADD_FAILURE() << "the store grew beyond its limit";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Fault(), StoreFault::kDiskFull);
        EXPECT_EQ(error.Number(), suite_errc::kDiskFull);
        EXPECT_NE(TranslatedError(error).Description().find("磁盘已满"), std::string::npos);
    }
}

}  // namespace
}  // namespace torvane::suite
