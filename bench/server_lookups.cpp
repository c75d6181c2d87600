// One lookup of a stored report on a server store, side by side in one run: ReportDataExists and GetCsData
// against the same row looked up by a raw prepared libpq statement on a connection of its own (in the same
// company scope, through the same row-level security), and against the same calls on the SQLite file; on the
// owner's connection, and on the person's own login role as a desktop connects. The server is a cluster of its
// own under /tmp (PgCluster), on its Unix socket.
//
//   bench_server_lookups [--calls N] [--rounds R]
//
// The figures take turns, R rounds (default 5) of N calls each (default 20000); each is the median of its
// rounds, in microseconds a call, and the ratios are of those medians.
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "dataservices/report_data.h"
#include "platform/automation/component_registry.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/objects/cs_retrieve_object.h"
#include "suite/objects/sessions.h"
#include "suite/register_suite_components.h"
#include "suite/store/postgres_database.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "support/pg_cluster.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

constexpr int kTemplates = 20, kYears = 10;

// A store with one company, its catalogue of kTemplates templates, and a report of each for every month of
// kYears years.
std::string Seed(const std::string& location, const fs::path& keyFile) {
    using namespace suite::admin;
    CreateSuiteStore(location);
    // A server store's key file is the working directory's unless set.
    SetSetting(location, suite::setting::kKeyFile, keyFile.string());
    AddCompany(location, "01", "华东分公司");
    AddCurrency(location, "RMB", "人民币", 1);
    AddUser(location, "bench", "01", "bench-password");
    Grant(location, "bench", suite::right::kView.code);
    auto store = suite::OpenStore(location);
    const Bytes content(64, 0x5a);
    store->Transaction([&] {
        for (int t = 1; t <= kTemplates; ++t) {
            store->Prepare("INSERT INTO templates(FRptGroupID, FRptGroupNum) VALUES(?1, ?2)")
                .Bind(1, t)
                .Bind(2, fmt::format("T{}", t))
                .Run();
            store->Prepare("INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, "
                           "FUptDate) VALUES('01', ?1, ?2, 'T', 1, '2008-01-01')")
                .Bind(1, t)
                .Bind(2, fmt::format("T{}", t))
                .Run();
            for (int y = 0; y < kYears; ++y)
                for (int p = 1; p <= 12; ++p)
                    store->Prepare("INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, "
                                   "FPeriod, FDay, FSaved, FRptContent) VALUES(?1, 1, '01', 1, ?2, ?3, '1900-01-01', "
                                   "'2008-01-01', ?4)")
                        .Bind(1, t)
                        .Bind(2, 2000 + y)
                        .Bind(3, p)
                        .Bind(4, content)
                        .Run();
        }
    });
    return suite::Login(location, "bench", "bench-password", "CHS");
}

struct Key {
    int32_t templateId, year, period;
};
Key KeyOf(int n) { return {n % kTemplates + 1, 2000 + (n / kTemplates) % kYears, n / (kTemplates * kYears) % 12 + 1}; }

// The raw lookup: one prepared statement on a connection of its own, in the company's scope.
class RawLookup {
public:
    RawLookup(const std::string& conninfo, const char* sql) {
        connection_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(connection_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(connection_));
        PQclear(PQexec(connection_, "SELECT set_config('torvane.scope', 'company', false), "
                                    "set_config('torvane.company', '01', false)"));
        PGresult* prepared = PQprepare(connection_, "lookup", sql, 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(connection_));
        PQclear(prepared);
    }
    ~RawLookup() { PQfinish(connection_); }
    bool Find(const Key& key) {
        const std::string t = std::to_string(key.templateId), y = std::to_string(key.year), p = std::to_string(key.period);
        const char* values[] = {t.c_str(), "01", "1", y.c_str(), p.c_str()};
        PGresult* result = PQexecPrepared(connection_, "lookup", 5, values, nullptr, nullptr, 1);
        const bool found = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
        return found;
    }

private:
    PGconn* connection_;
};

double MicrosPerCall(int calls, const std::function<bool(int)>& call) {
    int found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < calls; ++n) found += call(n) ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found != calls) throw std::runtime_error(fmt::format("a lookup found nothing ({} of {})", found, calls));
    return seconds * 1e6 / calls;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void UseStore(const std::string& props) {
    suite::ResetStorePool();
    suite::PublishProcessProperty(suite::kPropsStringProperty, props);
}

int Main(int argc, char** argv) {
    int calls = 20000, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--calls") == 0) calls = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
    }
    ComponentRegistry::Instance().Reset();
    RegisterSuiteComponents(ComponentRegistry::Instance());

    auto cluster = testing::PgCluster::StartOwn();
    if (!cluster) {
        std::printf("%s\n", testing::PgCluster::Notice().c_str());
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / fmt::format("torvane-bench-lookups-{}", ::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string database = cluster->CreateDatabase();
    const std::string serverProps = Seed(cluster->Location(database), folder / "server.keys");
    const std::string fileProps = Seed((folder / "suite.db").string(), folder / "suite.db.keys");

    // The person's own login role, as a desktop connects (AddUser made it); the owner's connection as before.
    std::string memberLocation = cluster->Location(database);
    memberLocation.replace(memberLocation.find("user=torvane_suite"), std::strlen("user=torvane_suite"), "user=bench");
    const std::string memberProps = suite::Login(memberLocation, "bench", "bench-password", "CHS");

    const auto conninfo = [&](const char* role) {
        return fmt::format("host={} user={} dbname={}", cluster->Folder(), role, database);
    };
    const char* kWhere = " FROM report_data WHERE FRptGroupID = $1 AND FCompanyNum = $2 AND FCurrencyID = $3 AND "
                         "FYear = $4 AND FPeriod = $5 ORDER BY FRptID LIMIT 1";
    RawLookup rawExists(conninfo("torvane_suite"), (std::string("SELECT 1") + kWhere).c_str());
    RawLookup rawContent(conninfo("torvane_suite"), (std::string("SELECT FRptID, FRptContent") + kWhere).c_str());
    RawLookup memberExists(conninfo("bench"), (std::string("SELECT 1") + kWhere).c_str());
    RawLookup memberContent(conninfo("bench"), (std::string("SELECT FRptID, FRptContent") + kWhere).c_str());

    const Date day = Date::FromCivil(1900, 1, 1);
    const auto exists = [&](int n) {
        const Key key = KeyOf(n);
        return ReportDataExists(key.templateId, 1, "01", key.year, key.period, day);
    };
    suite::CsRetrieveObject retrieve;
    const auto content = [&](const std::string& props) {
        return [&retrieve, &props, day](int n) {
            Key key = KeyOf(n);
            int32_t year = key.year, period = key.period, id = key.templateId, currency = 1;
            Date asked = day;
            std::string company = "01";
            return !retrieve.GetCsData(props, year, period, asked, id, currency, company).IsNull();
        };
    };

    struct Figure {
        const char* name;
        std::function<void()> use;
        std::function<bool(int)> call;
        std::vector<double> micros;
    };
    std::vector<Figure> figures = {
        {"raw libpq, exists", [] {}, [&](int n) { return rawExists.Find(KeyOf(n)); }, {}},
        {"ReportDataExists, server", [&] { UseStore(serverProps); }, exists, {}},
        {"ReportDataExists, SQLite", [&] { UseStore(fileProps); }, exists, {}},
        {"raw libpq, content", [] {}, [&](int n) { return rawContent.Find(KeyOf(n)); }, {}},
        {"GetCsData, server", [&] { UseStore(serverProps); }, content(serverProps), {}},
        {"GetCsData, SQLite", [&] { UseStore(fileProps); }, content(fileProps), {}},
        {"raw libpq, exists, person", [] {}, [&](int n) { return memberExists.Find(KeyOf(n)); }, {}},
        {"ReportDataExists, person", [&] { UseStore(memberProps); }, exists, {}},
        {"raw libpq, content, person", [] {}, [&](int n) { return memberContent.Find(KeyOf(n)); }, {}},
        {"GetCsData, person", [&] { UseStore(memberProps); }, content(memberProps), {}},
    };
    for (auto& figure : figures) {
        figure.use();
        (void)MicrosPerCall(std::max(1, calls / 10), figure.call);  // warm: statements prepared, pages cached
    }
    {
        // Each statement sent is one round trip, with whatever goes in its pipeline.
        int sent = 0;
        suite::PostgresDatabase::BeforeEachStatement() = [&] { ++sent; };
        figures[1].use();
        (void)MicrosPerCall(100, figures[1].call);
        std::printf("statements sent a call, ReportDataExists: %.2f\n", sent / 100.0);
        sent = 0;
        figures[4].use();
        (void)MicrosPerCall(100, figures[4].call);
        std::printf("statements sent a call, GetCsData: %.2f\n", sent / 100.0);
        suite::PostgresDatabase::BeforeEachStatement() = nullptr;
    }
    for (int round = 0; round < rounds; ++round)
        for (auto& figure : figures) {
            figure.use();
            figure.micros.push_back(MicrosPerCall(calls, figure.call));
        }
    const auto median = [&](size_t i) { return Median(figures[i].micros); };
    for (size_t i = 0; i < figures.size(); ++i) std::printf("%-28s %8.1f us a call\n", figures[i].name, median(i));
    std::printf("ReportDataExists on the server: %.2f x raw libpq (target <= 1.3), %.2f x SQLite\n",
                median(1) / median(0), median(1) / median(2));
    std::printf("GetCsData on the server:        %.2f x raw libpq (target <= 1.3), %.2f x SQLite\n",
                median(4) / median(3), median(4) / median(5));
    std::printf("As the person's own role (raw libpq as that role too):\n");
    std::printf("ReportDataExists on the server: %.2f x raw libpq (target <= 1.3), %.2f x SQLite\n",
                median(7) / median(6), median(7) / median(2));
    std::printf("GetCsData on the server:        %.2f x raw libpq (target <= 1.3), %.2f x SQLite\n",
                median(9) / median(8), median(9) / median(5));
    suite::ResetStorePool();
    fs::remove_all(folder);
    return 0;
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
    try {
        return torvane::Main(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_server_lookups: %s\n", failure.what());
        return 1;
    }
}
