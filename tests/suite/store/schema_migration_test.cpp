// The schema versions, the same on both engines: an embedded store is brought up to date when it is opened; a
// server store, shared by programs of several versions, only by `suite migrate`; a newer one is refused.
#include <gtest/gtest.h>

#include "suite/store/schema.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

class SchemaMigrationTest : public testing::SuiteTest {
protected:
    void TearDown() override {
        SuiteTest::TearDown();
        if (!older.empty()) testing::PgCluster::Shared()->DropDatabase(older);
    }
    // Makes the test's store one of schema version 1, with a user, as a store of an older program is.
    void MakeVersionOne() {
        if (OnServer()) {
            older = testing::PgCluster::Shared()->CreateDatabase();
            store = testing::PgCluster::Shared()->Location(older);
        } else {
            store = dir.File("older.db");
        }
        {
            auto lease = OpenBareDatabase(store);
            MigrateSchema(*lease, 1);
            lease->Execute("INSERT INTO companies(FNumber, FName) VALUES('01', '华东分公司')");
            lease->Execute("INSERT INTO users(FName, FPasswordHash, FCompanyNum) VALUES('keeper', 'x', '01')");
        }
        ResetStorePool();
    }
    int32_t VersionOnOpening() { return OpenStore(store)->SchemaVersion(); }

    std::string older;  // on the server, the database of the older store
};

std::string ErrorText(const std::function<void()>& body) {
    try {
        body();
    } catch (const ComError& error) {
        return error.Description();
    }
    return {};
}

TEST_P(SchemaMigrationTest, AnOlderStoreIsBroughtUpToDateOnTheFileAndBySuiteMigrateOnTheServer) {
    MakeVersionOne();
    if (OnServer()) {
        // The store says what is old; the host, which command brings it up to date.
        try {
            (void)OpenStore(store);
            ADD_FAILURE() << "an older server store was opened";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.Fault(), StoreFault::kOlderSchema) << error.Description();
        }
        int32_t before = 0;
        { (void)MigrateStore(store, &before); }
        EXPECT_EQ(before, 1);
    }
    EXPECT_EQ(VersionOnOpening(), kSchemaVersion);
    auto lease = OpenStore(store);
    auto language = lease->Prepare("SELECT FLanguage FROM users WHERE FName = 'keeper'");
    ASSERT_TRUE(language.Next());
    EXPECT_EQ(language.Text(0), "");
    int32_t again = 0;
    { (void)MigrateStore(store, &again); }
    EXPECT_EQ(again, kSchemaVersion);
}

TEST_P(SchemaMigrationTest, AStoreOfANewerProgramIsRefused) {
    OpenStore(store)->SetSchemaVersion(kSchemaVersion + 1);
    ResetStorePool();
    for (const auto& open : std::vector<std::function<void()>>{[&] { (void)OpenStore(store); },
                                                                [&] { (void)MigrateStore(store, nullptr); }}) {
        try {
            open();
            ADD_FAILURE() << "a newer program's store was opened";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.Fault(), StoreFault::kNewerSchema) << error.Description();
            EXPECT_NE(error.Description().find("newer than this program's"), std::string::npos) << error.Description();
        }
    }
}

TEST_P(SchemaMigrationTest, AServerDatabaseOfAnotherProgramIsNoStoreAndStaysAsItWas) {
    if (!OnServer()) GTEST_SKIP() << "the file's case is StoreOpenTest's";
    auto* cluster = testing::PgCluster::Shared();
    const std::string other = cluster->CreateDatabase();
    cluster->Superuser(other, "CREATE TABLE notes(t text); INSERT INTO notes VALUES('mine');");
    const std::string location = cluster->Location(other);
    const std::string opening = ErrorText([&] { (void)OpenStore(location); });
    EXPECT_NE(opening.find(other), std::string::npos) << opening;
    EXPECT_NE(ErrorText([&] { (void)CreateStore(location); }).find("holds tables already"), std::string::npos);
    ResetStorePool();
    EXPECT_NE(cluster->Dump(other).find("mine"), std::string::npos);
    EXPECT_EQ(cluster->Dump(other).find("torvane_schema"), std::string::npos);
    cluster->DropDatabase(other);
}

TORVANE_ON_BOTH_ENGINES(SchemaMigrationTest);

}  // namespace
}  // namespace torvane::suite
