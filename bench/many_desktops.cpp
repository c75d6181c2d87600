// A group's desktops on one server: N desktops (default 50, 100, 250, 500), each a process of its own logged in
// as its own person, with that person's own login role, as the Calc component keeps its connections while
// it works. Each desktop repeats a person's round: it opens its last stored report (GetReportContent), saves
// a report, looks two up (ReportDataExists) and reads the status of its month (LoadStatus), then pauses as a
// person does (--think-ms, on average; 0 for no pause). The same desktops run against one PostgreSQL server
// directly and through PgBouncer in transaction mode, one after the other in the same run:
//   direct      every desktop's connections go to the server;
//   pgbouncer   through PgBouncer, one pool per person (pool_size 2), no limit on the server connections;
//   pgbouncer-capped  the same with max_db_connections (--cap, default 100): the server sees at most that many;
//               a pool's server connection closes after a second unused (server_idle_timeout = 1), since
//               another person's pool cannot take it over before.
// After each run every saved report is read back directly as the owner and its figure compared with the
// last one that its desktop saved: a report whose figure differs is lost. Errors are counted apart: a busy
// store (a lock not granted within the busy timeout) is a bounded wait; anything else is an error.
//
//   bench_many_desktops [--seconds S] [--desktops 50,100,250,500] [--modes direct,pgbouncer,pgbouncer-capped]
//                       [--think-ms T] [--cap C]
//
// The server is a durable cluster of its own (fsync on) with max_connections = 1200: the direct runs need
// one or two server connections for each desktop. The desktops run on the server's machine here, which
// theirs would not: run as root, the server and PgBouncer go ahead of them (niceness -10 for both), as on a
// machine of their own.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "dataservices/report_data.h"
#include "platform/automation/component_registry.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/sessions.h"
#include "suite/objects/submission_status.h"
#include "suite/register_suite_components.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/postgres_database.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "support/pg_bouncer.h"
#include "support/pg_cluster.h"
#include "started_together.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTemplates = 3;
constexpr int kPeriods = 12;
constexpr int kSetUpWorkers = 4;  // the person's password hash costs 64 MB and a tenth of a second each
constexpr const char* kPassword = "desktop-password";
constexpr int kServerNiceness = -10;

struct Options {
    double seconds = 15;
    std::vector<int> desktops{50, 100, 250, 500};
    std::vector<std::string> modes{"direct", "pgbouncer", "pgbouncer-capped"};
    int thinkMs = 1000;
    int cap = 100;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--seconds") options.seconds = std::stod(argv[++i]);
        else if (flag == "--desktops") {
            options.desktops.clear();
            for (const auto& n : Split(argv[++i])) options.desktops.push_back(std::stoi(n));
        } else if (flag == "--modes") options.modes = Split(argv[++i]);
        else if (flag == "--think-ms") options.thinkMs = std::stoi(argv[++i]);
        else if (flag == "--cap") options.cap = std::stoi(argv[++i]);
    }
    return options;
}

// A filled report of about 4 kB in the stored form; its label cell carries the figure that the check reads.
Bytes Filled(const std::string& label) {
    suite::Workbook book;
    suite::Sheet& sheet = book.AddSheet("资产负债表");
    sheet.SetValue("A1", Variant(label));
    for (int row = 2; row <= 100; ++row) {
        sheet.SetValue(fmt::format("A{}", row), Variant(fmt::format("项目 {}", row)));
        sheet.SetValue(fmt::format("B{}", row), Variant(1000.0 * row + 0.25));
    }
    return suite::WriteStoredForm(book);
}

// The people's roles belong to the whole cluster; the run's process number keeps them apart from another run's.
pid_t runProcess = 0;
std::string Person(int desktop) { return fmt::format("desk_{}_{:03}", runProcess, desktop); }
int32_t YearOf(int desktop) { return 1500 + desktop; }  // every desktop's reports are its own rows
const Date kDay = Date::FromCivil(1900, 1, 1);

void Save(const std::string& props, int32_t templateId, int32_t year, int32_t period, const Bytes& content) {
    suite::CsWinObject csWin;
    csWin.Login()->SetsDsn(props);
    auto record = csWin.RptObjects()->RptContentSet()->CreateNew();
    record->SetRptGroupID(templateId);
    record->SetRptType(1);
    record->SetCurrencyID(1);
    record->SetCompanyNum("01");
    record->SetYear(year);
    record->SetPeriod(period);
    record->SetDay(kDay);
    record->SetRptContent(Variant(content));
    record->SetIsChecked(false);
    record->Save();
}

struct Store {
    std::string database;
    std::string owner;  // the owner's direct location
    std::vector<int32_t> templates;
};

// Runs body(i) for i in [0, count) in a few processes at once; fails when one of them did.
template <class Body>
void InWorkers(int count, Body body) {
    std::vector<pid_t> workers;
    for (int w = 0; w < kSetUpWorkers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            try {
                for (int i = w; i < count; i += kSetUpWorkers) body(i);
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "set-up: %s\n", failure.what());
                code = 1;
            }
            suite::ResetStorePool();
            _exit(code);
        }
        workers.push_back(pid);
    }
    bool failed = false;
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) throw std::runtime_error("the set-up of the desktops failed");
}

Store MakeStore(const testing::PgCluster& cluster, const fs::path& folder, int desktops) {
    using namespace suite::admin;
    Store store;
    store.database = cluster.CreateDatabase();
    store.owner = cluster.Location(store.database);
    CreateSuiteStore(store.owner);
    SetSetting(store.owner, suite::setting::kKeyFile, (folder / "keys").string());
    AddCompany(store.owner, "00", "集团总部");
    AddCompany(store.owner, "01", "华东分公司", "00");
    AddCurrency(store.owner, "RMB", "人民币", 1);
    const Bytes design = Filled("template");
    for (int t = 1; t <= kTemplates; ++t)
        store.templates.push_back(
            AddTemplate(store.owner, {0, fmt::format("M{:02}", t), fmt::format("月报 {}", t), 1, 0, false, {}}, design));
    suite::ResetStorePool();
    InWorkers(desktops, [&](int d) {
        AddUser(store.owner, Person(d), "01", kPassword);
        for (const auto& right : kRights) Grant(store.owner, Person(d), right.code);
    });
    std::ofstream pass(folder / "people.pgpass");
    for (int d = 0; d < desktops; ++d) pass << "*:*:*:" << Person(d) << ":" << kPassword << "\n";
    pass.close();
    chmod((folder / "people.pgpass").c_str(), 0600);
    return store;
}

// Each desktop's session strings for a location of its role, logged in once, as a person does in the morning.
std::vector<std::string> LogIn(int desktops, const std::function<std::string(int)>& location, const fs::path& folder) {
    InWorkers(desktops, [&](int d) {
        std::ofstream(folder / fmt::format("props-{}.txt", d)) << suite::Login(location(d), Person(d), kPassword, "CHS");
    });
    std::vector<std::string> props;
    for (int d = 0; d < desktops; ++d) {
        std::ifstream in(folder / fmt::format("props-{}.txt", d));
        props.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return props;
}

struct Samples {
    std::vector<double> saves, opens, lookups, statuses;  // milliseconds
    int busy = 0, errors = 0;
    std::string firstError;
    int64_t trips[4] = {0, 0, 0, 0};  // round trips to the server (or the pooler): saves, opens, lookups, statuses
    std::map<std::pair<int32_t, int32_t>, std::string> lastSaved;  // (template, period) to the label saved last
};

void Note(Samples& samples, const std::exception& failure) {
    const auto* error = dynamic_cast<const ComError*>(&failure);
    if (error && error->Number() == suite::suite_errc::kStoreBusy) {
        ++samples.busy;
        return;
    }
    if (samples.errors++ == 0) samples.firstError = failure.what();
}

void Desktop(const Store& store, const std::string& props, const std::string& run, int desktop, int thinkMs,
             const bench::StartSignal& start, double seconds, const std::string& out) {
    ComponentRegistry::Instance().Reset();
    RegisterSuiteComponents(ComponentRegistry::Instance());
    suite::PublishProcessProperty(suite::kPropsStringProperty, props);
    suite::PublishProcessProperty(suite::kLanguageProperty, "CHS");
    const int32_t year = YearOf(desktop);
    Samples samples;
    std::mt19937 random(static_cast<unsigned>(desktop * 7919 + getpid()));
    std::uniform_int_distribution<int> pause(thinkMs / 2, thinkMs + thinkMs / 2);
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    int64_t sent = 0;
    suite::PostgresDatabase::BeforeEachStatement() = [&] { ++sent; };
    const auto count = [&](int op, int64_t from) { samples.trips[op] += sent - from; };
    // The connections are open and the statements known before the clock starts.
    (void)ReportDataExists(store.templates[0], 1, "01", year, 1, kDay);
    start.ReadyAndWait();
    // The desktops do not start their rounds all at the same moment.
    if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(random() % thinkMs));
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; Clock::now() < deadline; ++n) {
        const int32_t templateId = store.templates[n % kTemplates];
        const int32_t period = (n / kTemplates) % kPeriods + 1;
        auto start = Clock::now();
        int64_t from = sent;
        try {
            (void)LookUpReportContent(templateId, 1, "01", year, period, kDay);
            samples.opens.push_back(ms(start));
        } catch (const std::exception& failure) {
            Note(samples, failure);
        }
        count(1, from);
        const std::string label = fmt::format("{} desktop {} save {}", run, desktop, n);
        const Bytes content = Filled(label);
        start = Clock::now();
        from = sent;
        try {
            Save(props, templateId, year, period, content);
            samples.saves.push_back(ms(start));
            samples.lastSaved[{templateId, period}] = label;
        } catch (const std::exception& failure) {
            Note(samples, failure);
        }
        count(0, from);
        for (int k = 0; k < 2; ++k) {
            start = Clock::now();
            from = sent;
            try {
                (void)LookUpReportData(store.templates[(n + k) % kTemplates], 1, "01", year, period, kDay);
                samples.lookups.push_back(ms(start));
            } catch (const std::exception& failure) {
                Note(samples, failure);
            }
            count(2, from);
        }
        start = Clock::now();
        from = sent;
        try {
            (void)suite::LoadStatus(props, fmt::format("{}-{:02}", year, period), {});
            samples.statuses.push_back(ms(start));
        } catch (const std::exception& failure) {
            Note(samples, failure);
        }
        count(3, from);
        if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
    suite::ResetStorePool();
    std::ofstream file(out);
    file << samples.busy << " " << samples.errors << " " << samples.trips[0] << " " << samples.trips[1] << " "
         << samples.trips[2] << " " << samples.trips[3] << "\n"
         << samples.firstError << "\n";
    for (const auto* list : {&samples.saves, &samples.opens, &samples.lookups, &samples.statuses}) {
        file << list->size();
        for (double s : *list) file << " " << s;
        file << "\n";
    }
    file << samples.lastSaved.size() << "\n";
    for (const auto& [key, label] : samples.lastSaved) file << key.first << " " << key.second << " " << label << "\n";
}

Samples ReadSamples(const std::string& path) {
    Samples samples;
    std::ifstream in(path);
    in >> samples.busy >> samples.errors >> samples.trips[0] >> samples.trips[1] >> samples.trips[2] >> samples.trips[3];
    in.ignore();
    std::getline(in, samples.firstError);
    for (auto* list : {&samples.saves, &samples.opens, &samples.lookups, &samples.statuses}) {
        size_t count = 0;
        in >> count;
        list->resize(count);
        for (double& s : *list) in >> s;
    }
    size_t saved = 0;
    in >> saved;
    for (size_t i = 0; i < saved; ++i) {
        int32_t templateId = 0, period = 0;
        std::string label;
        in >> templateId >> period;
        in.ignore();
        std::getline(in, label);
        samples.lastSaved[{templateId, period}] = label;
    }
    if (!in) throw std::runtime_error("a desktop left no samples in " + path);
    return samples;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

struct Figures {
    double savesPerSecond = 0, callsPerSecond = 0, saveP50 = 0, saveP99 = 0, openP99 = 0, lookupP99 = 0,
           statusP99 = 0;
    int busy = 0, errors = 0, checked = 0, lost = 0;
    double trips[4] = {0, 0, 0, 0};  // a call's round trips on average
};

// Reads every report that a desktop saved, as the owner directly, and counts those whose label is not the
// one saved last.
int CountLost(const Store& store, const std::map<std::pair<int, std::pair<int32_t, int32_t>>, std::string>& saved) {
    auto lease = suite::OpenStore(store.owner);
    int lost = 0;
    for (const auto& [key, label] : saved) {
        const auto& [desktop, report] = key;
        auto query = lease->Prepare(
            "SELECT FRptContent FROM report_data WHERE FRptGroupID = ?1 AND FCompanyNum = '01' AND FYear = ?2 AND "
            "FPeriod = ?3 AND FCurrencyID = 1");
        query.Bind(1, report.first).Bind(2, YearOf(desktop)).Bind(3, report.second);
        if (!query.Next()) {
            ++lost;
            continue;
        }
        const Bytes content = query.Blob(0);
        const suite::Workbook book = suite::ReadStoredForm(content);
        if (book.SheetAt(0).Value("A1") != Variant(label)) ++lost;
    }
    return lost;
}

Figures RunDesktops(const Store& store, const std::vector<std::string>& props, const std::string& run, int desktops,
                    const Options& options, const fs::path& folder) {
    suite::ResetStorePool();
    const std::vector<pid_t> pids = bench::StartTogether(desktops, "desktop", [&](int d, const bench::StartSignal& start) {
        Desktop(store, props[d], run, d, options.thinkMs, start, options.seconds,
                (folder / fmt::format("desktop-{}.txt", d)).string());
    });
    Samples all;
    std::map<std::pair<int, std::pair<int32_t, int32_t>>, std::string> saved;
    for (int d = 0; d < desktops; ++d) {
        int status = 0;
        waitpid(pids[d], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++all.errors;
            continue;
        }
        Samples one = ReadSamples((folder / fmt::format("desktop-{}.txt", d)).string());
        all.busy += one.busy;
        for (int op = 0; op < 4; ++op) all.trips[op] += one.trips[op];
        all.errors += one.errors;
        if (all.firstError.empty()) all.firstError = one.firstError;
        for (auto [list, from] : {std::pair{&all.saves, &one.saves}, std::pair{&all.opens, &one.opens},
                                  std::pair{&all.lookups, &one.lookups}, std::pair{&all.statuses, &one.statuses}})
            list->insert(list->end(), from->begin(), from->end());
        for (const auto& [key, label] : one.lastSaved) saved[{d, key}] = label;
    }
    if (!all.firstError.empty()) std::printf("  first error: %s\n", all.firstError.c_str());
    Figures f;
    const double calls = static_cast<double>(all.saves.size() + all.opens.size() + all.lookups.size() + all.statuses.size());
    f.savesPerSecond = static_cast<double>(all.saves.size()) / options.seconds;
    f.callsPerSecond = calls / options.seconds;
    f.saveP50 = Percentile(all.saves, 0.5);
    f.saveP99 = Percentile(all.saves, 0.99);
    f.openP99 = Percentile(all.opens, 0.99);
    f.lookupP99 = Percentile(all.lookups, 0.99);
    f.statusP99 = Percentile(all.statuses, 0.99);
    const size_t counts[] = {all.saves.size(), all.opens.size(), all.lookups.size(), all.statuses.size()};
    for (int op = 0; op < 4; ++op)
        f.trips[op] = counts[op] ? static_cast<double>(all.trips[op]) / static_cast<double>(counts[op]) : 0;
    f.busy = all.busy;
    f.errors = all.errors;
    f.checked = static_cast<int>(saved.size());
    f.lost = CountLost(store, saved);
    return f;
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
    using namespace torvane;
    const Options options = ReadOptions(argc, argv);
    runProcess = getpid();
    const fs::path folder = fs::temp_directory_path() / fmt::format("torvane-desktops-{}", getpid());
    fs::create_directories(folder);
    const int most = *std::max_element(options.desktops.begin(), options.desktops.end());
    std::map<std::pair<std::string, int>, Figures> figures;
    int status = 0;
    try {
        auto cluster = testing::PgCluster::StartOwn(testing::PgCluster::Durability::Durable);
        if (!cluster) {
            std::printf("%s\n", testing::PgCluster::Notice().c_str());
            return 0;
        }
        cluster->Superuser("postgres", "ALTER SYSTEM SET max_connections = 1200");
        cluster->StopServer();
        cluster->StartServer();
        // The backends inherit the postmaster's niceness.
        if (std::ifstream postmaster(cluster->Folder() + "/data/postmaster.pid"); postmaster) {
            pid_t pid = 0;
            postmaster >> pid;
            if (geteuid() == 0 && pid > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(pid), kServerNiceness);
        }
        std::printf("setting up %d desktops' people and roles ...\n", most);
        std::fflush(stdout);
        const Store store = MakeStore(*cluster, folder, most);
        const std::string passFile = (folder / "people.pgpass").string();
        const auto direct = [&](int d) {
            return fmt::format("postgresql:///{}?host={}&user={}", store.database, cluster->Folder(), Person(d));
        };
        std::printf("%-17s %8s %8s %9s %9s %9s %10s %10s %11s %6s %7s %9s\n", "mode", "desktops", "saves/s",
                    "calls/s", "p50 save", "p99 save", "p99 open", "p99 lookup", "p99 status", "busy", "errors",
                    "lost");
        std::printf("(trips: round trips a save / open / lookup / status)\n");
        for (const auto& mode : options.modes) {
            std::unique_ptr<testing::PgBouncer> bouncer;
            if (mode != "direct") {
                testing::PgBouncer::Settings settings;
                settings.poolSize = 2;
                settings.maxDbConnections = mode == "pgbouncer-capped" ? options.cap : 0;
                // A person's pool holds its server connections until they are idle that long; under a cap the
                // others wait for them.
                if (mode == "pgbouncer-capped") settings.serverIdleSeconds = 1;
                settings.maxClients = 4 * most + 10;
                settings.niceness = geteuid() == 0 ? kServerNiceness : 0;
                bouncer = testing::PgBouncer::Start(*cluster, settings);
                if (!bouncer) {
                    std::printf("%s: %s\n", mode.c_str(), testing::PgBouncer::Notice().c_str());
                    continue;
                }
            }
            const auto location = [&](int d) {
                return bouncer ? bouncer->Location(store.database, Person(d), passFile) : direct(d);
            };
            const std::vector<std::string> props = LogIn(most, location, folder);
            for (int desktops : options.desktops) {
                const Figures f = RunDesktops(store, props, fmt::format("{}/{}", mode, desktops), desktops, options, folder);
                figures[{mode, desktops}] = f;
                std::printf("%-17s %8d %8.0f %9.0f %7.1fms %7.1fms %8.1fms %8.1fms %9.1fms %6d %7d %4d of %d   "
                            "trips %.1f/%.1f/%.1f/%.1f\n",
                            mode.c_str(), desktops, f.savesPerSecond, f.callsPerSecond, f.saveP50, f.saveP99,
                            f.openP99, f.lookupP99, f.statusP99, f.busy, f.errors, f.lost, f.checked, f.trips[0],
                            f.trips[1], f.trips[2], f.trips[3]);
                std::fflush(stdout);
            }
            suite::ResetStorePool();
        }
        for (const auto& mode : options.modes) {
            const auto first = figures.find({mode, options.desktops.front()});
            const auto last = figures.find({mode, options.desktops.back()});
            if (first == figures.end() || last == figures.end()) continue;
            std::printf("%s: saves/s at %d desktops %.1f x those at %d (%.1f x as many desktops); p99 save at %d: %.1f ms "
                        "(target < 100 through PgBouncer)\n",
                        mode.c_str(), options.desktops.back(), last->second.savesPerSecond / first->second.savesPerSecond,
                        options.desktops.front(), static_cast<double>(options.desktops.back()) / options.desktops.front(),
                        options.desktops.back(), last->second.saveP99);
        }
        for (const auto& [key, f] : figures)
            if (f.lost > 0 || f.errors > 0) status = 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_many_desktops: %s\n", failure.what());
        status = 1;
    }
    suite::ResetStorePool();
    fs::remove_all(folder);
    return status;
}
