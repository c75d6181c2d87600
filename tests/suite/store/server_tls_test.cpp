// A server store reached over TLS, the server checked against the group's certificate authority: a desktop
// with verify-full works, and one pointed at a name that the server's certificate does not carry is refused
// with the reason. The test runs a cluster of its own, which listens on TCP for TLS.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/calls/traced_call.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

class ServerTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetSuiteProcess();
        cluster = testing::PgCluster::StartOwn(testing::PgCluster::Durability::Throwaway,
                                               testing::PgCluster::Network::Tls);
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        database = cluster->CreateDatabase();
        PublishProcessProperty(kLanguageProperty, "EN");
    }
    void TearDown() override {
        testing::ResetSuiteProcess();
        cluster.reset();
    }
    std::string At(const std::string& host) const {
        return fmt::format("postgresql://torvane_suite@{}:{}/{}?sslmode=verify-full&sslrootcert={}", host,
                           cluster->Port(), database, cluster->CaFile());
    }

    std::unique_ptr<testing::PgCluster> cluster;
    std::string database;
};

TEST_F(ServerTlsTest, VerifyFullReachesTheServerOfTheCertificateAndRefusesAnotherName) {
    admin::CreateSuiteStore(At("localhost"));
    {
        auto lease = OpenStore(At("localhost"));
        auto query = lease->Prepare("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
        ASSERT_TRUE(query.Next());
        EXPECT_EQ(query.Int(0), 1);
    }
    ResetStorePool();
    // The same server by its address: the certificate names localhost only.
    try {
        (void)OpenStore(At("127.0.0.1"));
        FAIL() << "a server whose certificate does not match was taken";
    } catch (const ComError& error) {
        const std::string shown = TranslatedError(error).Description();
        EXPECT_NE(shown.find("The store server postgresql://torvane_suite@127.0.0.1:"), std::string::npos) << shown;
        EXPECT_NE(shown.find("does not match host name \"127.0.0.1\""), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace torvane::suite
