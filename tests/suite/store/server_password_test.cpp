// A server that asks for a password that nothing supplied (no ~/.pgpass line, no service file's password):
// the person is told where to put it, not libpq's "fe_sendauth: no password supplied". The test runs a cluster
// of its own, which asks one role for a password over TCP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "suite/calls/property_store.h"
#include "suite/calls/traced_call.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

TEST(ServerPasswordTest, AMissingPasswordIsToldWithWhereToPutIt) {
    testing::ResetSuiteProcess();
    auto cluster =
        testing::PgCluster::StartOwn(testing::PgCluster::Durability::Throwaway, testing::PgCluster::Network::Tls);
    if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
    const std::string hba = cluster->Folder() + "/data/pg_hba.conf";
    std::stringstream rules;
    rules << std::ifstream(hba).rdbuf();
    std::ofstream(hba) << "host all needs_password 127.0.0.1/32 scram-sha-256\n" << rules.str();
    cluster->Superuser("postgres", "SELECT pg_reload_conf()");
    cluster->Superuser("postgres", "CREATE ROLE needs_password LOGIN PASSWORD 'a-long-secret'");
    ::setenv("PGPASSFILE", "/nonexistent/pgpass", 1);
    ::unsetenv("PGPASSWORD");
    PublishProcessProperty(kLanguageProperty, "EN");
    try {
        (void)OpenStore(fmt::format("postgresql://needs_password@127.0.0.1:{}/postgres?sslmode=disable", cluster->Port()));
        FAIL() << "a server that wants a password was reached without one";
    } catch (const ComError& error) {
        const std::string shown = TranslatedError(error).Description();
        EXPECT_NE(shown.find("asks for a password and none was supplied"), std::string::npos) << shown;
        EXPECT_NE(shown.find("~/.pgpass"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("fe_sendauth"), std::string::npos) << shown;
    }
    ::unsetenv("PGPASSFILE");
    testing::ResetSuiteProcess();
}

}  // namespace
}  // namespace torvane::suite
