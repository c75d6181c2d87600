// A PgBouncer in front of a test cluster, for the tests and benchmarks of the store through a pooler: in a
// folder of its own under /tmp, on a Unix socket there only, run as the cluster's user (PgBouncer refuses to
// run as root), and stopped with the object (or with the process that started it).
//
// As on a group's server, people log in to PgBouncer with SCRAM, PgBouncer reads their secrets from the
// server (auth_query), and each role gets a pool of its own: a server connection of a pool logs in as that
// role, so that session_user is the person's on the server too. The owner (torvane_suite), whose role has no
// password in the test cluster, logs in with a password of the auth file (OwnerPassword()).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/pg_cluster.h"

namespace torvane::testing {

class PgBouncer {
public:
    enum class PoolMode { Transaction, Session };
    struct Settings {
        PoolMode mode = PoolMode::Transaction;
        int poolSize = 2;            // server connections per person at most
        int maxDbConnections = 0;    // server connections of all people together at most (0: no limit)
        int maxClients = 100;
        int serverIdleSeconds = 30;  // how long an unused server connection of a person's pool stays open
        int niceness = 0;            // below 0 (as root only): ahead of the clients on a machine they share
    };
    // Nothing when PgBouncer is not installed (Notice() says so).
    static std::unique_ptr<PgBouncer> Start(const PgCluster& cluster, const Settings& settings);
    static std::unique_ptr<PgBouncer> Start(const PgCluster& cluster) { return Start(cluster, Settings{}); }
    static std::string Notice();

    ~PgBouncer();
    PgBouncer(const PgBouncer&) = delete;
    PgBouncer& operator=(const PgBouncer&) = delete;

    // The location of a database through the pooler as that role, its password from the password file.
    [[nodiscard]] std::string Location(const std::string& database, const std::string& role,
                                       const std::string& passFile) const;
    // The owner's location through the pooler and the password file that logs it in.
    [[nodiscard]] std::string OwnerLocation(const std::string& database) const;
    [[nodiscard]] const std::string& Folder() const { return folder_; }
    static constexpr const char* OwnerPassword() { return "owner-through-the-pooler"; }

private:
    PgBouncer(std::string folder, pid_t pid) : folder_(std::move(folder)), pid_(pid) {}

    std::string folder_;
    pid_t pid_;
};

}  // namespace torvane::testing
