// A connection through PgBouncer in transaction mode: the store sees the pooler, and leaves nothing on the
// server's connection that the next transaction (another program's) would find there: no prepared
// statement, no scope, no lock timeout. Each transaction still has its own scope and lock timeout, also a
// statement on its own outside a transaction.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <string>

#include "suite/store/postgres_database.h"
#include "suite/store/store_location.h"
#include "support/pg_bouncer.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

class PooledConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = testing::PgCluster::Shared();
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        // One server connection: whatever one client leaves on it, the next one finds.
        bouncer = testing::PgBouncer::Start(*cluster, {testing::PgBouncer::PoolMode::Transaction, 1, 0, 10});
        if (!bouncer) GTEST_SKIP() << testing::PgBouncer::Notice();
        database = cluster->CreateDatabase();
    }
    void TearDown() override {
        bouncer.reset();
        if (cluster) cluster->DropDatabase(database);
    }

    testing::PgCluster* cluster = nullptr;
    std::unique_ptr<testing::PgBouncer> bouncer;
    std::string database;
};

// The settings that a transaction sees, as one row: scope, company, lock timeout.
std::string Settings(Database& store) {
    auto query = store.Prepare(
        "SELECT coalesce(current_setting('torvane.scope', true), '') || '/' || "
        "coalesce(current_setting('torvane.company', true), '') || '/' || current_setting('lock_timeout')");
    return query.Next() ? query.Text(0) : "no row";
}

TEST_F(PooledConnectionTest, TheServerConnectionKeepsNothingBetweenTransactions) {
    EXPECT_FALSE(PostgresDatabase::Open(ParseStoreLocation(cluster->Location(database)), 5000)->Pooled());
    auto store = PostgresDatabase::Open(ParseStoreLocation(bouncer->OwnerLocation(database)), 4321);
    ASSERT_TRUE(store->Pooled());
    store->SetScope(StoreScope::Company("07"));
    EXPECT_EQ(Settings(*store), "company/07/4321ms");
    EXPECT_EQ(Settings(*store), "company/07/4321ms");  // the same statement again, by its text
    store->SetBusyTimeout(2500);
    store->Transaction([&] {
        EXPECT_EQ(Settings(*store), "company/07/2500ms");
        store->SetScope(StoreScope::Company("08"));
        store->Execute("SELECT 1");
        EXPECT_EQ(Settings(*store), "company/08/2500ms");
    });
    store->SetScope(StoreScope::WholeSuite());
    EXPECT_EQ(Settings(*store), "suite//2500ms");

    // Another client on the same server connection.
    PGconn* next = PQconnectdb(bouncer->OwnerLocation(database).c_str());
    ASSERT_EQ(PQstatus(next), CONNECTION_OK) << PQerrorMessage(next);
    PGresult* found = PQexec(next,
                             "SELECT coalesce(current_setting('torvane.scope', true), '') || '/' || "
                             "current_setting('lock_timeout') || '/' || current_setting('plan_cache_mode') || '/' || "
                             "(SELECT count(*) FROM pg_prepared_statements)");
    ASSERT_EQ(PQresultStatus(found), PGRES_TUPLES_OK) << PQresultErrorMessage(found);
    EXPECT_EQ(std::string(PQgetvalue(found, 0, 0)), "/0/auto/0");
    PQclear(found);
    PQfinish(next);
}

}  // namespace
}  // namespace torvane::suite
