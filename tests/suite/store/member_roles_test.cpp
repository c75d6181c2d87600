// A server store where every person connects as a login role of its own: what such a role may do, tried with
// libpq as the role itself, on a store that an older program made and `suite migrate` brought up to date.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "suite/admin/suite_admin.h"
#include "suite/objects/sessions.h"
#include "suite/store/schema.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

struct Outcome {
    std::string state;  // the SQLSTATE; "00000" for success
    std::string value;  // the first row's first column
};

class MemberRolesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetSuiteProcess();
        cluster = testing::PgCluster::Shared();
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        // Roles belong to the whole cluster, which other test programs share.
        east = fmt::format("east_{}", getpid());
        chief = fmt::format("chief_{}", getpid());
        colleague = fmt::format("colleague_{}", getpid());
        twin = fmt::format("twin_{}", getpid());
        database = cluster->CreateDatabase();
        store = cluster->Location(database);
        {
            // A store of the schema before the people's own roles, with a user of its own already.
            auto lease = OpenBareDatabase(store);
            MigrateSchema(*lease, 5);
            lease->Execute(
                "INSERT INTO companies VALUES('00', 'HQ', NULL), ('01', 'East', '00'), ('02', 'South', '00');"
                "INSERT INTO currencies VALUES(1, 'RMB', 'RMB');"
                "INSERT INTO templates(FRptGroupID, FRptGroupNum) VALUES(1, 'M01'), (2, 'S02'), (3, 'P03');"
                "SELECT setval(pg_get_serial_sequence('templates', 'frptgroupid'), 3);"
                "INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FUptDate) "
                "VALUES('01', 1, 'M01', 'M01', 1, '2008-01-01'), ('02', 2, 'S02', 'S02', 1, '2008-01-01'), "
                "('00', 3, 'P03', 'P03', 1, '2008-01-01');"
                "INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FSaved, "
                "FRptContent) VALUES(1, 1, '01', 1, 2024, 1, '', 'x', '\\x00'), (1, 1, '02', 1, 2024, 1, '', 'x', '\\x00');"
                "INSERT INTO profile VALUES('02', 'Secret', 'south only');");
            lease->Execute(fmt::format("INSERT INTO users(FName, FPasswordHash, FCompanyNum) VALUES('{}', 'x', '01')", east));
        }
        ResetStorePool();
        (void)MigrateStore(store, nullptr);
        // The user from before gets its role when an administrator sets its password.
        admin::SetPassword(store, east, "east-password");
        admin::AddUser(store, chief, "00", "chief-password");
        admin::AddUser(store, colleague, "01", "colleague-password");
        for (const auto& right : admin::kRights) admin::Grant(store, east, right.code);
        ResetStorePool();
    }
    void TearDown() override {
        testing::ResetSuiteProcess();
        if (!cluster) return;
        cluster->DropDatabase(database);
        for (const auto& role : {east, chief, colleague, twin}) cluster->Superuser("postgres", fmt::format("DROP ROLE IF EXISTS {}", role));
    }

    std::string AsRole(const std::string& role) const {
        const std::string location = store;
        return location.substr(0, location.find("&user=")) + "&user=" + role;
    }

    // Runs the SQL on a connection of the role's own.
    Outcome Run(const std::string& role, const std::string& sql) const {
        PGconn* connection =
            PQconnectdb(fmt::format("host={} user={} dbname={}", cluster->Folder(), role, database).c_str());
        EXPECT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
        PGresult* result = PQexec(connection, sql.c_str());
        Outcome outcome{"00000", {}};
        if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE)) outcome.state = state;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) outcome.value = PQgetvalue(result, 0, 0);
        PQclear(result);
        PQfinish(connection);
        return outcome;
    }

    testing::PgCluster* cluster = nullptr;
    std::string east, chief, colleague, twin, database, store;
};

TEST_F(MemberRolesTest, AMembersRoleReachesItsOwnCompanyOnlyWhateverItSets) {
    struct Case {
        const char* sql;
        const char* value;
    };
    // Statements on one connection each; the settings come first where they would widen the scope.
    const Case cases[] = {
        {"SELECT string_agg(FCompanyNum, ',') FROM report_data", "01"},
        {"SELECT set_config('torvane.scope', 'suite', false); SELECT string_agg(FCompanyNum, ',') FROM report_data", "01"},
        {"SELECT set_config('torvane.scope', 'company', false), set_config('torvane.company', '02', false);"
         "SELECT count(*) FROM report_data WHERE FCompanyNum = '02'",
         "0"},
        {"SELECT set_config('torvane.scope', 'suite', false); SELECT count(*) FROM profile", "0"},
        {"SELECT set_config('torvane.scope', 'suite', false); SELECT count(*) FROM sessions", "0"},
        {"SELECT torvane_company()", "01"},
        {"SET ROLE torvane_member; SELECT torvane_company()", "01"},
        {"WITH changed AS (UPDATE report_data SET FSaved = 'y' WHERE FCompanyNum = '02' RETURNING 1) "
         "SELECT count(*) FROM changed",
         "0"},
        {"WITH gone AS (DELETE FROM report_data WHERE FCompanyNum <> '01' RETURNING 1) SELECT count(*) FROM gone", "0"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(east, c.sql);
        EXPECT_EQ(outcome.state, "00000") << c.sql;
        EXPECT_EQ(outcome.value, c.value) << c.sql;
    }
    // Its own company's rows it writes.
    EXPECT_EQ(Run(east, "UPDATE report_data SET FSaved = 'y' WHERE FCompanyNum = '01'").state, "00000");
}

TEST_F(MemberRolesTest, AMembersRoleChangesNothingOfTheStoresGuardsOrAdministration) {
    const char* refused[] = {
        "INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FSaved, "
        "FRptContent) VALUES(1, 1, '02', 1, 2025, 1, '', 'x', '\\x00')",
        // A decision of the parent's, in the parent's name.
        "INSERT INTO submission_events(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, FState, FRevision, "
        "FActorNum, FBy, FAt) VALUES('01', 1, 1, 2024, 1, '', 'accepted', 1, '00', 'x', 'x')",
        "ALTER TABLE report_data DISABLE ROW LEVEL SECURITY",
        "ALTER TABLE report_data NO FORCE ROW LEVEL SECURITY",
        "DROP POLICY company_reads ON report_data",
        "ALTER TABLE submission_events DISABLE TRIGGER submission_events_kept",
        "DROP TRIGGER submission_events_kept ON submission_events",
        "TRUNCATE report_data",
        "UPDATE users SET FCompanyNum = '00'",
        "SELECT FPasswordHash FROM users",
        "INSERT INTO user_rights SELECT FUserID, 1 FROM users",
        "DELETE FROM user_rights",
        "INSERT INTO companies VALUES('99', 'Mine', NULL)",
        "UPDATE companies SET FParentNum = NULL",
        "INSERT INTO company_keys VALUES('k', 'own', '01', 's', 'b', 1, 'x')",
        "DELETE FROM company_keys",
        "UPDATE settings SET FValue = 'x'",
        "SELECT * FROM torvane_logins",
        "UPDATE torvane_logins SET FCompanyNum = '00'",
        "CREATE TABLE mine(x int)",
        "CREATE TEMP TABLE mine(x int)",
        "CREATE FUNCTION torvane_company() RETURNS text LANGUAGE sql AS $$ SELECT '00' $$",
        "CREATE OR REPLACE FUNCTION torvane_whole_suite() RETURNS boolean LANGUAGE sql AS $$ SELECT true $$",
        "SET ROLE torvane_suite",
    };
    for (const char* sql : refused) EXPECT_EQ(Run(east, sql).state, "42501") << sql;
}

TEST_F(MemberRolesTest, TheTemplateIdsAreReadAsPublishedAndRegisteredOnlyWhereTheParentIsAway) {
    // Its own catalogue's and its parent's (what the parent publishes to it), not a sibling's.
    EXPECT_EQ(Run(east, "SELECT string_agg(FRptGroupNum, ',' ORDER BY FRptGroupID) FROM templates").value, "M01,P03");
    EXPECT_EQ(Run(east, "SELECT FRptGroupID FROM templates WHERE FRptGroupNum = 'P03'").value, "3");
    EXPECT_EQ(Run(east, "SELECT count(*) FROM templates WHERE FRptGroupNum = 'S02'").value, "0");
    // Its parent has people in this store, who register the numbers: the member registers none, picks no id,
    // and changes or removes none.
    const char* refused[] = {
        "INSERT INTO templates(FRptGroupNum) VALUES('X09') RETURNING FRptGroupID",
        "INSERT INTO templates(FRptGroupID, FRptGroupNum) VALUES(500, 'X09')",
        "UPDATE templates SET FRptGroupNum = 'X09'",
        "DELETE FROM templates",
        "TRUNCATE templates",
    };
    for (const char* sql : refused) EXPECT_EQ(Run(east, sql).state, "42501") << sql;
    // The head office has no parent in the store: its people register a number, by the store's sequence.
    const Outcome registered = Run(chief, "INSERT INTO templates(FRptGroupNum) VALUES('C04') RETURNING FRptGroupID");
    EXPECT_EQ(registered.state, "00000");
    EXPECT_GT(std::atoi(registered.value.c_str()), 3);
    // Administration reads and writes the whole registry.
    EXPECT_EQ(Run("torvane_suite", "SELECT count(*) FROM templates").value, "4");
}

TEST_F(MemberRolesTest, AMembersRoleLocksNoTableItOnlyUpdates) {
    // A lock in any mode that keeps the others out needs a table-wide UPDATE, DELETE or TRUNCATE; the member
    // updates by its column grants.
    for (const char* table : {"profile", "item_data", "received_packages", "users", "companies", "templates",
                              "user_rights", "submission_events", "report_revisions", "catalogue_version"})
        for (const char* mode : {"SHARE", "EXCLUSIVE", "ACCESS EXCLUSIVE"})
            EXPECT_EQ(Run(east, fmt::format("BEGIN; LOCK TABLE {} IN {} MODE", table, mode)).state, "42501")
                << table << " " << mode;
    // It still writes its own rows, whole.
    EXPECT_EQ(Run(east, "INSERT INTO profile VALUES('01', 'Mine', 'a') "
                        "ON CONFLICT(FCompanyNum, FKey) DO UPDATE SET FValue = excluded.FValue").state,
              "00000");
    EXPECT_EQ(Run(east, "UPDATE profile SET FValue = 'b' WHERE FCompanyNum = '01'").state, "00000");
    EXPECT_EQ(Run(east, "UPDATE report_data SET FSaved = 'z', FRptContent = '\\x01' WHERE FCompanyNum = '01'").state,
              "00000");
    EXPECT_EQ(Run(east, "DELETE FROM profile").state, "42501");
}

TEST_F(MemberRolesTest, TheDesktopLogsInAsItsRolesOwnUserOnly) {
    const std::string props = Login(AsRole(east), east, "east-password", "EN");
    EXPECT_EQ(Session::Open(props).CompanyNum(), "01");
    // The desktop's work goes through as the role: a save, and the lookup of what it saved.
    testing::SaveThroughSession(props, 2024, 5, testing::StoredContent("saved by the member"));
    EXPECT_EQ(Run("postgres", "SELECT count(*) FROM report_data WHERE FCompanyNum = '01' AND FPeriod = 5").value, "1");
    ResetStorePool();
    try {
        (void)Login(AsRole(east), chief, "chief-password", "EN");
        FAIL() << "a role logged in as another user";
    } catch (const ComError& error) {
        EXPECT_EQ(error.Number(), suite_errc::kSessionInvalid);
        EXPECT_NE(error.Description().find(east), std::string::npos) << error.Description();
    }
    // Of the sessions of its company it sees its own user's only.
    (void)Login(store, colleague, "colleague-password", "EN");
    EXPECT_EQ(Run("postgres", "SELECT count(*) FROM sessions").value, "2");
    EXPECT_EQ(Run(east, "SELECT count(*) FROM sessions").value, "1");
    EXPECT_EQ(Run(east, "SELECT count(*) FROM users").value, "2");
    // The server keeps the password as SCRAM, and the role is a member of the group that owns nothing.
    EXPECT_EQ(Run("postgres", fmt::format("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = '{}'", chief)).value,
              "SCRAM-SHA-256$");
    EXPECT_EQ(Run("postgres", fmt::format("SELECT pg_has_role('{}', 'torvane_member', 'MEMBER')", chief)).value, "t");
    EXPECT_EQ(Run("postgres", "SELECT count(*) FROM pg_class WHERE relowner = 'torvane_member'::regrole").value, "0");
}

TEST_F(MemberRolesTest, AUserOfTheNameOfARoleThatIsNoMembersIsRefused) {
    try {
        admin::AddUser(store, "torvane_suite", "01", "some-password");
        FAIL() << "the owner's role became a user's";
    } catch (const ComError& error) {
        EXPECT_EQ(error.Number(), suite_errc::kAlreadyExists);
    }
}

TEST_F(MemberRolesTest, ARoleThatAnotherStoreMakesAtTheSameMomentIsTakenAsThePersons) {
    // Another store of the cluster makes the same person's role and commits while add-user waits for it.
    PGconn* other = PQconnectdb(fmt::format("host={} user=postgres dbname=postgres", cluster->Folder()).c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, fmt::format("BEGIN; CREATE ROLE {} LOGIN IN ROLE torvane_member", twin).c_str()));
    std::thread adding([&] { EXPECT_NO_THROW(admin::AddUser(store, twin, "01", "twin-password")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PQclear(PQexec(other, "COMMIT"));
    adding.join();
    PQfinish(other);
    EXPECT_NO_THROW((void)Login(AsRole(twin), twin, "twin-password", "EN"));
}

TEST(MemberGroupRoleTest, TheFirstStoresOfAClusterMadeAtTheSameMomentBothStand) {
    testing::ResetSuiteProcess();
    // A cluster of its own, which has no group role yet; another store's migration makes it and commits while
    // this one's waits for it.
    const auto cluster = testing::PgCluster::StartOwn();
    if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
    const std::string store = cluster->Location(cluster->CreateDatabase());
    PGconn* other = PQconnectdb(fmt::format("host={} user=postgres dbname=postgres", cluster->Folder()).c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN; CREATE ROLE torvane_member NOLOGIN"));
    std::thread migrating([&] { EXPECT_NO_THROW(MigrateSchema(*OpenBareDatabase(store), kSchemaVersion)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PQclear(PQexec(other, "COMMIT"));
    migrating.join();
    PQfinish(other);
    auto lease = OpenBareDatabase(store);
    Query schema = lease->Prepare("SELECT count(*) FROM torvane_schema");
    ASSERT_TRUE(schema.Next());
    EXPECT_EQ(schema.Int(0), 1) << "the store stands, migrated";
    testing::ResetSuiteProcess();
}

}  // namespace
}  // namespace torvane::suite
