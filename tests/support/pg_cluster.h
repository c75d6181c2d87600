// A throwaway PostgreSQL cluster for the tests: initdb and pg_ctl from the server programs into a folder of
// its own under /tmp, listening on a Unix socket in that folder only, with trust for local connections (the
// folder is open to the cluster's user alone). initdb refuses to run as root, so a test run as root makes an
// unprivileged system user for the cluster and runs the server programs as that user.
//
// A test run of ctest starts one cluster for all test programs (the postgresql fixture, which writes the
// cluster's folder into a state file of the build; TORVANE_TEST_CLUSTER names another) and stops it at the
// end, also when tests failed. A test program started by hand starts a cluster of its own on first use and
// stops it when it ends.
// A watchdog process stops a cluster whose owner died without stopping it (a crash, a kill).
//
// The suite connects as torvane_suite, an ordinary role that owns the test databases and makes the people's
// login roles (CREATEROLE): superusers pass every row-level security policy, an ordinary owner does not (the
// store forces its policies on the owner too).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

namespace torvane::testing {

// In a child that is about to run a server program (PostgreSQL's, PgBouncer): the program keeps the real
// clock, out of the calendar sweep's libfaketime. The store takes every time from its client, never from
// the server; and libfaketime's shared memory, made by the sweep's root processes, is not the server user's
// to open, nor are the files of the killed servers' processes whose numbers come round again.
void KeepTheRealClock();

class PgCluster {
public:
    // The cluster of this test run, or nothing when the server programs are missing (Notice() says so).
    static PgCluster* Shared();
    // A cluster of its own for a test that stops and starts its server, or for a benchmark, which needs a
    // durable one (every commit on disk, as SQLite's FULL synchronous mode); nothing when the programs are
    // missing.
    enum class Durability { Throwaway, Durable };
    // Tls: the cluster also listens on 127.0.0.1 (a free port) for TLS, with a certificate for "localhost"
    // from a certificate authority of its own (CaFile()).
    enum class Network { SocketOnly, Tls };
    static std::unique_ptr<PgCluster> StartOwn(Durability durability = Durability::Throwaway,
                                               Network network = Network::SocketOnly);
    // Why there is no cluster, for the test's skip notice.
    static std::string Notice();

    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // The suite's location of a database of the cluster, as torvane_suite.
    [[nodiscard]] std::string Location(const std::string& database) const;
    // A new, empty database owned by torvane_suite, or a copy of the template database; returns its name.
    [[nodiscard]] std::string CreateDatabase(const std::string& templateName = {}) const;
    void DropDatabase(const std::string& name) const;
    // What pg_dump writes of the database: everything that a copy of the store would show.
    [[nodiscard]] std::string Dump(const std::string& database) const;
    // Whether a database of that name exists.
    [[nodiscard]] bool HasDatabase(const std::string& name) const;
    // Runs SQL as the cluster's superuser in the database (test set-up only: fixed texts).
    void Superuser(const std::string& database, const std::string& sql) const;
    // Runs the body under a lock of the cluster, so that test processes build a shared template one at a time.
    void Exclusively(const std::function<void()>& body) const;

    // Stops the server (fast: sessions are ended) and starts it again, for a test of a server going away.
    void StopServer() const;
    // Stops the server as a crash would (immediate: every session is cut off, nothing is shut down cleanly).
    void KillServer() const;
    void StartServer() const;

    [[nodiscard]] const std::string& Folder() const { return folder_; }
    // The TCP port of a cluster with TLS (0 for one on its socket only), and its certificate authority.
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string CaFile() const { return folder_ + "/ca.crt"; }

    // For the ctest fixture's helper: starts a cluster that a watchdog stops when the process owner ends, and
    // writes its folder into the state file; stops the cluster that the state file names.
    static int FixtureStart(const std::string& stateFile, pid_t owner);
    static int FixtureStop(const std::string& stateFile);

private:
    PgCluster(std::string folder, bool owned, int port = 0) : folder_(std::move(folder)), owned_(owned), port_(port) {}
    static std::unique_ptr<PgCluster> Start(pid_t owner, Durability durability = Durability::Throwaway,
                                            Network network = Network::SocketOnly);

    std::string folder_;
    bool owned_;
    int port_;
};

}  // namespace torvane::testing
