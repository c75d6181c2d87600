#include "pg_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <ranges>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClusterUser = "torvane-pgtest";
constexpr const char* kSuiteRole = "torvane_suite";

std::string BinDir() {
    const char* configured = std::getenv("TORVANE_PG_BIN");
    return configured && *configured ? configured : "/usr/lib/postgresql/15/bin";
}

bool ProgramsPresent() {
    for (const char* program : {"initdb", "pg_ctl", "postgres"})
        if (access((BinDir() + "/" + program).c_str(), X_OK) != 0) return false;
    return true;
}

struct Owner {
    uid_t uid;
    gid_t gid;
};

// Runs a program and waits for it; as the cluster's user when we are root. Its output goes to the log.
int Run(const std::vector<std::string>& argv, const Owner& owner, const std::string& log, const std::string& folder) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        if (geteuid() == 0 && owner.uid != 0) {
            if (setgroups(0, nullptr) != 0 || setgid(owner.gid) != 0 || setuid(owner.uid) != 0) _exit(126);
        }
        // The server's programs keep the real clock; the certificates of a test are made on the test's day.
        if (argv.front().starts_with(BinDir() + "/")) KeepTheRealClock();
        // The working directory of the test may be closed to the cluster's user.
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user that owns the cluster: ourselves, or when we are root a system user made for it once.
Owner ClusterOwner() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    const int lock = open("/tmp/torvane-pgtest-user.lock", O_RDWR | O_CREAT, 0600);
    if (lock >= 0) flock(lock, LOCK_EX);
    if (!getpwnam(kClusterUser)) {
        const std::string command = fmt::format(
            "useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin {} "
            ">/dev/null 2>&1",
            kClusterUser);
        if (std::system(command.c_str()) != 0 && !getpwnam(kClusterUser)) {
            if (lock >= 0) close(lock);
            throw std::runtime_error(fmt::format("could not make the system user {} for the test cluster", kClusterUser));
        }
    }
    if (lock >= 0) close(lock);
    const passwd* user = getpwnam(kClusterUser);
    return {user->pw_uid, user->pw_gid};
}

std::string Tail(const std::string& log) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

void PgCtl(const std::string& folder, const std::vector<std::string>& args, bool mustWork = true) {
    std::vector<std::string> argv{BinDir() + "/pg_ctl", "-D", folder + "/data", "-s", "-w", "-t", "120"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string log = folder + "/pg_ctl.log";
    struct stat info {};
    stat(folder.c_str(), &info);
    if (Run(argv, {info.st_uid, info.st_gid}, log, folder) != 0 && mustWork)
        throw std::runtime_error("pg_ctl " + args.front() + " failed:\n" + Tail(log) + Tail(folder + "/server.log"));
}

void StartPostmaster(const std::string& folder) { PgCtl(folder, {"start", "-l", folder + "/server.log"}); }

// Stops the server and removes the cluster's folder; quietly, for the end of a run.
void Dispose(const std::string& folder) {
    std::error_code ignored;
    if (fs::exists(folder + "/data/postmaster.pid", ignored)) PgCtl(folder, {"stop", "-m", "fast"}, false);
    fs::remove_all(folder, ignored);
}

// A process of its own that stops the cluster once its owner is gone without having stopped it.
void StartWatchdog(const std::string& folder, pid_t owner) {
    const pid_t pid = fork();
    if (pid != 0) {
        // The first child only starts the watchdog and ends at once.
        int status = 0;
        waitpid(pid, &status, 0);
        return;
    }
    setsid();
    // Hold no pipe of the test run open: ctest waits for the end of a test's output.
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (fork() != 0) _exit(0);
    std::error_code ignored;
    while ((kill(owner, 0) == 0 || errno == EPERM) && fs::exists(folder, ignored)) sleep(1);
    if (fs::exists(folder, ignored)) {
        PgCtl(folder, {"stop", "-m", "immediate"}, false);
        fs::remove_all(folder, ignored);
    }
    _exit(0);
}

// A TCP port that nothing listens on at the moment.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port for the test cluster");
    close(probe);
    return ntohs(address.sin_port);
}

// A certificate authority of the cluster's own, and the server's certificate for "localhost" that it signs
// (EC keys: made in milliseconds), as the cluster's user, which the server's key must belong to.
void MakeCertificates(const std::string& folder, const Owner& user) {
    std::ofstream(folder + "/server.ext") << "subjectAltName = DNS:localhost\n";
    const std::string log = folder + "/openssl.log";
    const std::vector<std::vector<std::string>> steps = {
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", folder + "/ca.key", "-out", folder + "/ca.crt", "-days", "36500", "-subj", "/CN=torvane test CA"},
        {"/usr/bin/openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         folder + "/server.key", "-out", folder + "/server.csr", "-subj", "/CN=localhost"},
        {"/usr/bin/openssl", "x509", "-req", "-in", folder + "/server.csr", "-CA", folder + "/ca.crt", "-CAkey",
         folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.crt", "-days", "36500", "-extfile",
         folder + "/server.ext"},
        {"/bin/chmod", "0600", folder + "/server.key"},
    };
    for (const auto& step : steps)
        if (Run(step, user, log, folder) != 0) throw std::runtime_error("openssl failed:\n" + Tail(log));
}

PGconn* ConnectAs(const std::string& folder, int port, const std::string& user, const std::string& database) {
    const std::string portText = std::to_string(port == 0 ? 5432 : port);
    const char* keywords[] = {"host", "port", "user", "dbname", nullptr};
    const char* values[] = {folder.c_str(), portText.c_str(), user.c_str(), database.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("the test cluster cannot be reached: " + why);
    }
    return connection;
}

std::string ReadStateFile(const std::string& stateFile) {
    std::ifstream in(stateFile);
    std::string folder;
    std::getline(in, folder);
    return folder;
}

}  // namespace

std::string PgCluster::Notice() {
    if (!ProgramsPresent())
        return fmt::format("PostgreSQL's server programs are not in {} (Debian's postgresql package; ./x installs it): "
                           "the tests of the server store are skipped",
                           BinDir());
    return "the test run's PostgreSQL cluster did not start: the tests of the server store are skipped";
}

std::unique_ptr<PgCluster> PgCluster::Start(pid_t owner, Durability durability, Network network) {
    if (!ProgramsPresent()) return nullptr;
    const Owner user = ClusterOwner();
    char pattern[] = "/tmp/torvane-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("could not make a folder for the test cluster");
    const std::string folder = pattern;
    if (chown(folder.c_str(), user.uid, user.gid) != 0 || chmod(folder.c_str(), 0700) != 0)
        throw std::runtime_error("could not hand the test cluster's folder to its user");
    const int port = network == Network::Tls ? FreePort() : 0;
    auto cluster = std::unique_ptr<PgCluster>(new PgCluster(folder, true, port));
    StartWatchdog(folder, owner);
    const std::string log = folder + "/initdb.log";
    if (Run({BinDir() + "/initdb", "-D", folder + "/data", "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-locale",
             "--no-sync", "--no-instructions"},
            user, log, folder) != 0)
        throw std::runtime_error("initdb failed:\n" + Tail(log));
    {
        // A socket in the cluster's own folder and no network; durability is of no use to a throwaway cluster.
        std::ofstream conf(folder + "/data/postgresql.conf", std::ios::app);
        conf << "listen_addresses = ''\n"
             << "unix_socket_directories = '" << folder << "'\n"
             << "max_connections = 300\nshared_buffers = 128MB\n";
        if (durability == Durability::Throwaway) conf << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
        if (network == Network::Tls)
            conf << "listen_addresses = '127.0.0.1'\nport = " << port << "\nssl = on\nssl_cert_file = '" << folder
                 << "/server.crt'\nssl_key_file = '" << folder << "/server.key'\n";
    }
    if (network == Network::Tls) MakeCertificates(folder, user);
    StartPostmaster(folder);
    cluster->Superuser("postgres", fmt::format("CREATE ROLE {} LOGIN CREATEDB CREATEROLE", kSuiteRole));
    return cluster;
}

PgCluster* PgCluster::Shared() {
    static std::unique_ptr<PgCluster> shared = [] {
        const char* configured = std::getenv("TORVANE_TEST_CLUSTER");
        const std::string folder = ReadStateFile(configured && *configured ? configured : TORVANE_TEST_CLUSTER_STATE);
        std::error_code ignored;
        if (!folder.empty() && fs::exists(folder + "/data/postmaster.pid", ignored))
            return std::unique_ptr<PgCluster>(new PgCluster(folder, false));
        return Start(getpid());
    }();
    return shared.get();
}

std::unique_ptr<PgCluster> PgCluster::StartOwn(Durability durability, Network network) {
    return Start(getpid(), durability, network);
}

PgCluster::~PgCluster() {
    if (owned_) Dispose(folder_);
}

std::string PgCluster::Location(const std::string& database) const {
    if (port_ != 0) return fmt::format("postgresql:///{}?host={}&port={}&user={}", database, folder_, port_, kSuiteRole);
    return fmt::format("postgresql:///{}?host={}&user={}", database, folder_, kSuiteRole);
}

void PgCluster::Superuser(const std::string& database, const std::string& sql) const {
    PGconn* connection = ConnectAs(folder_, port_, "postgres", database);
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string why = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    if (!ok) throw std::runtime_error(fmt::format("{}: {}", sql, why));
}

std::string PgCluster::CreateDatabase(const std::string& templateName) const {
    static std::atomic<int> counter{0};
    const std::string name = fmt::format("t_{}_{}", getpid(), ++counter);
    Superuser("postgres", fmt::format("CREATE DATABASE {} OWNER {}{}", name, kSuiteRole,
                                      templateName.empty() ? "" : " TEMPLATE " + templateName));
    return name;
}

void PgCluster::DropDatabase(const std::string& name) const {
    Superuser("postgres", fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name));
}

std::string PgCluster::Dump(const std::string& database) const {
    const std::string command = fmt::format("{}/pg_dump -h {} -p {} -U postgres {}", BinDir(), folder_, port_ == 0 ? 5432 : port_, database);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run pg_dump");
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("pg_dump failed on " + database);
    return text;
}

bool PgCluster::HasDatabase(const std::string& name) const {
    PGconn* connection = ConnectAs(folder_, port_, "postgres", "postgres");
    const char* values[] = {name.c_str()};
    PGresult* result =
        PQexecParams(connection, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, values, nullptr, nullptr, 0);
    const bool found = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    PQclear(result);
    PQfinish(connection);
    return found;
}

void PgCluster::Exclusively(const std::function<void()>& body) const {
    const int lock = open((folder_ + "/tests.lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0) throw std::runtime_error("cannot open the test cluster's lock file");
    flock(lock, LOCK_EX);
    try {
        body();
    } catch (...) {
        close(lock);
        throw;
    }
    close(lock);
}

void PgCluster::StopServer() const { PgCtl(folder_, {"stop", "-m", "fast"}); }
void PgCluster::KillServer() const { PgCtl(folder_, {"stop", "-m", "immediate"}); }
void PgCluster::StartServer() const { StartPostmaster(folder_); }

int PgCluster::FixtureStart(const std::string& stateFile, pid_t owner) {
    std::error_code ignored;
    fs::remove(stateFile, ignored);
    auto cluster = Start(owner);
    if (!cluster) {
        std::printf("notice: %s\n", Notice().c_str());
        return 0;
    }
    std::ofstream(stateFile) << cluster->folder_ << "\n";
    std::printf("test cluster in %s\n", cluster->folder_.c_str());
    cluster->owned_ = false;  // it outlives this process; FixtureStop or the watchdog ends it
    return 0;
}

int PgCluster::FixtureStop(const std::string& stateFile) {
    const std::string folder = ReadStateFile(stateFile);
    if (!folder.empty()) Dispose(folder);
    std::error_code ignored;
    fs::remove(stateFile, ignored);
    return 0;
}

void KeepTheRealClock() {
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload) return;
    std::string kept;
    for (const auto part : std::string_view(preload) | std::views::split(':')) {
        const std::string_view library(part.begin(), part.end());
        if (library.empty() || library.find("libfaketime") != std::string_view::npos) continue;
        kept += (kept.empty() ? "" : ":") + std::string(library);
    }
    if (kept.empty())
        ::unsetenv("LD_PRELOAD");
    else
        ::setenv("LD_PRELOAD", kept.c_str(), 1);
    ::unsetenv("FAKETIME");
    ::unsetenv("FAKETIME_SHARED");
}

}  // namespace torvane::testing
