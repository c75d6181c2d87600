#include "pg_bouncer.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "/usr/sbin/pgbouncer";
constexpr int kPort = 6432;  // the socket's name only: the folder is the pooler's own

std::string Tail(const std::string& log) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Runs PgBouncer in the foreground as the owner of the cluster's folder; it ends with this process.
pid_t Launch(const std::string& folder, uid_t uid, gid_t gid, int niceness) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // Every desktop of a benchmark is a client socket and may be a server one.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (niceness != 0) setpriority(PRIO_PROCESS, 0, niceness);
    if (geteuid() == 0 && uid != 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
    }
    // Set after the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    KeepTheRealClock();
    if (chdir(folder.c_str()) != 0) _exit(126);
    const std::string ini = folder + "/pgbouncer.ini";
    execl(kProgram, kProgram, ini.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

std::string PgBouncer::Notice() {
    return fmt::format("PgBouncer is not in {} (Debian's pgbouncer package; ./x installs it): the tests through the "
                       "pooler are skipped",
                       kProgram);
}

std::unique_ptr<PgBouncer> PgBouncer::Start(const PgCluster& cluster, const Settings& settings) {
    if (access(kProgram, X_OK) != 0) return nullptr;
    struct stat owner {};
    if (stat(cluster.Folder().c_str(), &owner) != 0) throw std::runtime_error("the test cluster's folder is gone");
    char pattern[] = "/tmp/torvane-pgbouncer-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("could not make a folder for PgBouncer");
    const std::string folder = pattern;
    {
        std::ofstream ini(folder + "/pgbouncer.ini");
        ini << "[databases]\n"
            << "* = host=" << cluster.Folder() << " port=" << (cluster.Port() == 0 ? 5432 : cluster.Port()) << "\n"
            << "[pgbouncer]\n"
            << "listen_addr =\n"
            << "listen_port = " << kPort << "\n"
            << "unix_socket_dir = " << folder << "\n"
            << "logfile = " << folder << "/pgbouncer.log\n"
            << "auth_type = scram-sha-256\n"
            << "auth_file = " << folder << "/users.txt\n"
            << "auth_user = postgres\n"
            << "pool_mode = " << (settings.mode == PoolMode::Transaction ? "transaction" : "session") << "\n"
            << "default_pool_size = " << settings.poolSize << "\n"
            << "max_db_connections = " << settings.maxDbConnections << "\n"
            << "max_client_conn = " << settings.maxClients << "\n"
            << "server_idle_timeout = " << settings.serverIdleSeconds << "\n"
            << "log_connections = 0\nlog_disconnections = 0\n";
        std::ofstream(folder + "/users.txt") << "\"torvane_suite\" \"" << OwnerPassword() << "\"\n";
        std::ofstream(folder + "/owner.pgpass") << "*:*:*:torvane_suite:" << OwnerPassword() << "\n";
    }
    for (const char* name : {"", "/pgbouncer.ini", "/users.txt"})
        if (chown((folder + name).c_str(), owner.st_uid, owner.st_gid) != 0)
            throw std::runtime_error("could not hand PgBouncer's folder to the cluster's user");
    chmod((folder + "/owner.pgpass").c_str(), 0600);
    chmod(folder.c_str(), 0700);
    auto bouncer = std::unique_ptr<PgBouncer>(new PgBouncer(folder, Launch(folder, owner.st_uid, owner.st_gid, settings.niceness)));
    const std::string socket = fmt::format("{}/.s.PGSQL.{}", folder, kPort);
    for (int waited = 0; !fs::exists(socket); waited += 10) {
        int status = 0;
        if (waited > 10000 || waitpid(bouncer->pid_, &status, WNOHANG) == bouncer->pid_) {
            const std::string log = Tail(folder + "/pgbouncer.log");
            bouncer->pid_ = 0;
            throw std::runtime_error("PgBouncer did not start:\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return bouncer;
}

PgBouncer::~PgBouncer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string PgBouncer::Location(const std::string& database, const std::string& role,
                                const std::string& passFile) const {
    return fmt::format("postgresql:///{}?host={}&port={}&user={}&passfile={}", database, folder_, kPort, role, passFile);
}

std::string PgBouncer::OwnerLocation(const std::string& database) const {
    return Location(database, "torvane_suite", folder_ + "/owner.pgpass");
}

}  // namespace torvane::testing
