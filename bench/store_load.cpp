// The store under a group's month end: N clients, each a process of its own as each accountant's desktop is,
// fill and save a month's reports and look stored reports up (ReportDataExists), against one PostgreSQL
// server and against the SQLite file, for N = 1, 8, 32 and 128. It prints the throughput and the 99th
// percentile latency of the saves and of the lookups, and the ratios that the sizing advice rests on.
//
//   bench_store_load [--seconds S] [--clients 1,8,32,128] [--engines sqlite,postgresql]
//
// The server is a cluster of its own in a folder under /tmp, started by the test harness's PgCluster with
// every commit on disk (fsync on), as SQLite's store keeps every save (synchronous FULL); the file is on the
// same disk.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "dataservices/report_data.h"
#include "platform/automation/component_registry.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/sessions.h"
#include "suite/register_suite_components.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/store_pool.h"
#include "support/pg_cluster.h"
#include "started_together.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTemplates = 5;         // a month's reports: five monthly templates
constexpr int kLookupsPerSave = 4;    // a filled report is checked against the stored ones
constexpr int kPeriods = 12;

struct Options {
    double seconds = 3;
    std::vector<int> clients{1, 8, 32, 128};
    std::vector<std::string> engines{"sqlite", "postgresql"};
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
        else if (flag == "--clients") {
            options.clients.clear();
            for (const auto& n : Split(argv[++i])) options.clients.push_back(std::stoi(n));
        } else if (flag == "--engines") options.engines = Split(argv[++i]);
    }
    return options;
}

// A filled report of about 16 kB in the stored form, told apart by its label.
Bytes Filled(const std::string& label) {
    suite::Workbook book;
    suite::Sheet& sheet = book.AddSheet("资产负债表");
    sheet.SetValue("A1", Variant(label));
    for (int row = 2; row <= 400; ++row) {
        sheet.SetValue(fmt::format("A{}", row), Variant(fmt::format("项目 {}", row)));
        sheet.SetValue(fmt::format("B{}", row), Variant(1000.0 * row + 0.25));
    }
    return suite::WriteStoredForm(book);
}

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
    record->SetDay(Date::FromCivil(1900, 1, 1));
    record->SetRptContent(Variant(content));
    record->SetIsChecked(false);
    record->Save();
}

struct Store {
    std::string location;
    std::string props;
    std::vector<int32_t> templates;
};

Store MakeStore(const std::string& location) {
    using namespace suite::admin;
    Store store{location, {}, {}};
    CreateSuiteStore(location);
    AddCompany(location, "00", "集团总部");
    AddCompany(location, "01", "华东分公司", "00");
    AddCurrency(location, "RMB", "人民币", 1);
    const Bytes design = Filled("template");
    for (int t = 1; t <= kTemplates; ++t)
        store.templates.push_back(AddTemplate(location, {0, fmt::format("M{:02}", t), fmt::format("月报 {}", t), 1, 0, false, {}}, design));
    AddUser(location, "loader", "01", "loader-password");
    for (const auto& right : kRights) Grant(location, "loader", right.code);
    store.props = suite::Login(location, "loader", "loader-password", "CHS");
    suite::ResetStorePool();
    return store;
}

struct Samples {
    std::vector<double> saves;    // milliseconds
    std::vector<double> lookups;
    int failures = 0;
    std::string firstFailure;
};

// One client: a warm-up save, then saves and lookups until the deadline. Its samples go to the file.
void Client(const Store& store, int client, const bench::StartSignal& start, double seconds, const std::string& out) {
    ComponentRegistry::Instance().Reset();
    RegisterSuiteComponents(ComponentRegistry::Instance());
    suite::PublishProcessProperty(suite::kPropsStringProperty, store.props);
    suite::PublishProcessProperty(suite::kLanguageProperty, "CHS");
    const int32_t year = 2000 + client;
    Samples samples;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    Save(store.props, store.templates[0], year, 1, Filled("warm-up"));
    (void)ReportDataExists(store.templates[0], 1, "01", year, 1, Date::FromCivil(1900, 1, 1));
    start.ReadyAndWait();
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; Clock::now() < deadline; ++n) {
        const int32_t templateId = store.templates[n % kTemplates];
        const int32_t period = (n / kTemplates) % kPeriods + 1;
        const Bytes content = Filled(fmt::format("client {} save {}", client, n));
        auto start = Clock::now();
        try {
            Save(store.props, templateId, year, period, content);
            samples.saves.push_back(ms(start));
        } catch (const std::exception& failure) {
            if (samples.failures++ == 0) samples.firstFailure = failure.what();
        }
        for (int k = 0; k < kLookupsPerSave; ++k) {
            const int m = std::max(0, n - k);
            start = Clock::now();
            const bool found = ReportDataExists(store.templates[m % kTemplates], 1, "01", year,
                                                (m / kTemplates) % kPeriods + 1, Date::FromCivil(1900, 1, 1));
            samples.lookups.push_back(ms(start));
            if (!found && samples.failures++ == 0) samples.firstFailure = "a saved report was not found";
        }
    }
    std::ofstream file(out);
    file << samples.failures << "\n" << samples.firstFailure << "\n" << samples.saves.size() << "\n";
    for (double s : samples.saves) file << s << "\n";
    file << samples.lookups.size() << "\n";
    for (double s : samples.lookups) file << s << "\n";
}

Samples ReadSamples(const std::string& path) {
    Samples samples;
    std::ifstream in(path);
    size_t count = 0;
    in >> samples.failures;
    in.ignore();
    std::getline(in, samples.firstFailure);
    in >> count;
    samples.saves.resize(count);
    for (double& s : samples.saves) in >> s;
    in >> count;
    samples.lookups.resize(count);
    for (double& s : samples.lookups) in >> s;
    return samples;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

struct Figures {
    double savesPerSecond = 0, lookupsPerSecond = 0, saveP99 = 0, lookupP99 = 0, lookupMedian = 0;
    int failures = 0;
};

Figures RunClients(const Store& store, int clients, double seconds, const fs::path& folder) {
    suite::ResetStorePool();
    const std::vector<pid_t> pids = bench::StartTogether(clients, "client", [&](int c, const bench::StartSignal& start) {
        Client(store, c, start, seconds, (folder / fmt::format("client-{}.txt", c)).string());
    });
    Samples all;
    for (int c = 0; c < clients; ++c) {
        int status = 0;
        waitpid(pids[c], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++all.failures;
        Samples one = ReadSamples((folder / fmt::format("client-{}.txt", c)).string());
        all.failures += one.failures;
        if (all.firstFailure.empty()) all.firstFailure = one.firstFailure;
        all.saves.insert(all.saves.end(), one.saves.begin(), one.saves.end());
        all.lookups.insert(all.lookups.end(), one.lookups.begin(), one.lookups.end());
    }
    if (!all.firstFailure.empty()) std::printf("  first failure: %s\n", all.firstFailure.c_str());
    return {static_cast<double>(all.saves.size()) / seconds, static_cast<double>(all.lookups.size()) / seconds,
            Percentile(all.saves, 0.99), Percentile(all.lookups, 0.99), Percentile(all.lookups, 0.5), all.failures};
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
    using namespace torvane;
    const Options options = ReadOptions(argc, argv);
    const fs::path folder = fs::temp_directory_path() / fmt::format("torvane-load-{}", getpid());
    fs::create_directories(folder);
    std::unique_ptr<testing::PgCluster> cluster;
    std::map<std::pair<std::string, int>, Figures> figures;
    std::printf("%-11s %7s %10s %12s %11s %14s %14s %9s\n", "engine", "clients", "saves/s", "p99 save ms", "lookups/s",
                "p99 lookup ms", "med lookup ms", "failures");
    try {
        for (const auto& engine : options.engines) {
            std::string location;
            if (engine == "postgresql") {
                cluster = testing::PgCluster::StartOwn(testing::PgCluster::Durability::Durable);
                if (!cluster) {
                    std::printf("postgresql: %s\n", testing::PgCluster::Notice().c_str());
                    continue;
                }
                location = cluster->Location(cluster->CreateDatabase());
            } else {
                location = (folder / "load.db").string();
            }
            const Store store = MakeStore(location);
            for (int clients : options.clients) {
                const Figures f = RunClients(store, clients, options.seconds, folder);
                figures[{engine, clients}] = f;
                std::printf("%-11s %7d %10.0f %12.2f %11.0f %14.3f %14.3f %9d\n", engine.c_str(), clients,
                            f.savesPerSecond, f.saveP99, f.lookupsPerSecond, f.lookupP99, f.lookupMedian, f.failures);
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_store_load: %s\n", failure.what());
        suite::ResetStorePool();
        cluster.reset();
        fs::remove_all(folder);
        return 1;
    }
    const auto at = [&](const char* engine, int clients) -> const Figures* {
        auto it = figures.find({engine, clients});
        return it == figures.end() ? nullptr : &it->second;
    };
    if (const Figures *pg = at("postgresql", 1), *lite = at("sqlite", 1); pg && lite)
        std::printf("ReportDataExists at 1 client, median: server %.3f ms = %.2f x the file's %.3f ms (target <= 3)\n",
                    pg->lookupMedian, pg->lookupMedian / lite->lookupMedian, lite->lookupMedian);
    for (const char* engine : {"postgresql", "sqlite"})
        if (const Figures *one = at(engine, 1), *many = at(engine, 32); one && many)
            std::printf("%s: saves at 32 clients %.1f x one client's (target >= 8 for the server); p99 save %.1f ms "
                        "(target < 50)\n",
                        engine, many->savesPerSecond / one->savesPerSecond, many->saveP99);
    suite::ResetStorePool();
    cluster.reset();
    fs::remove_all(folder);
    return 0;
}
