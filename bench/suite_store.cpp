// The store under the component's heaviest lookups: whether a period's report exists among a million stored
// reports, the template list of a large catalogue, and what a business object costs beyond its SQL.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "dataservices/report_data.h"
#include "dataservices/template_catalogue.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/prog_ids.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/session_string.h"
#include "suite/objects/sessions.h"
#include "suite/register_suite_components.h"
#include "suite/store/store_pool.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

constexpr int kTemplates = 100, kCurrencies = 4, kReports = 1'000'000, kCatalogue = 2000;

// A store in a folder of its own, removed when the program ends.
struct BenchStore {
    explicit BenchStore(const std::string& name) {
        folder = fs::temp_directory_path() / fmt::format("torvane-bench-{}-{}", name, ::getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "suite.db").string();
        suite::admin::CreateSuiteStore(path);
        suite::admin::AddCompany(path, "01", "华东分公司");
        for (int c = 1; c <= kCurrencies; ++c) suite::admin::AddCurrency(path, fmt::format("C{}", c), "币别", c);
        suite::admin::AddUser(path, "bench", "01", "bench-password");
        suite::admin::Grant(path, "bench", suite::right::kView.code);
        props = suite::Login(path, "bench", "bench-password", "CHS");
    }
    ~BenchStore() {
        suite::ResetStorePool();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void AddTemplates(int count) {
        auto store = suite::OpenStore(path);
        store->Transaction([&] {
            for (int t = 1; t <= count; ++t) {
                store->Prepare("INSERT INTO templates(FRptGroupID, FRptGroupNum) VALUES(?1, ?2)")
                    .Bind(1, t)
                    .Bind(2, fmt::format("T{}", 100000 + t))
                    .Run();
                store->Prepare("INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, "
                               "FUptDate) VALUES('01', ?1, ?2, ?3, 1, '2008-01-01')")
                    .Bind(1, t)
                    .Bind(2, fmt::format("T{}", 100000 + t))
                    .Bind(3, fmt::format("模板 {}", t))
                    .Run();
            }
        });
    }

    fs::path folder;
    std::string path;
    std::string props;
};

// Report n of the million: template, currency and a year and month of its own.
struct ReportKey {
    int32_t templateId, currencyId, year, period;
};
ReportKey KeyOf(int n) {
    const int slot = n / (kTemplates * kCurrencies);
    return {n % kTemplates + 1, (n / kTemplates) % kCurrencies + 1, 1000 + slot / 12, slot % 12 + 1};
}

void FillMillionReports(BenchStore& bench) {
    bench.AddTemplates(kTemplates);
    auto store = suite::OpenStore(bench.path);
    const Bytes content(64, 0x5a);
    store->Transaction([&] {
        for (int n = 0; n < kReports; ++n) {
            const ReportKey key = KeyOf(n);
            store->Prepare("INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, "
                           "FDay, FSaved, FRptContent) VALUES(?1, 1, '01', ?2, ?3, ?4, '1900-01-01', '2008-01-01', ?5)")
                .Bind(1, key.templateId)
                .Bind(2, key.currencyId)
                .Bind(3, key.year)
                .Bind(4, key.period)
                .Bind(5, content)
                .Run();
        }
    });
}

BenchStore& MillionReports() {
    static BenchStore bench("reports");
    static const bool filled = (FillMillionReports(bench), true);
    (void)filled;
    return bench;
}

void UseSuite(const BenchStore& bench) {
    ComponentRegistry::Instance().Reset();
    RegisterSuiteComponents(ComponentRegistry::Instance());
    (void)suite::Login(bench.path, "bench", "bench-password", "CHS");
}

void BM_ReportDataExistsAmongAMillion(benchmark::State& state) {
    auto& bench = MillionReports();
    UseSuite(bench);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kReports - 1);
    const Date day = Date::FromCivil(1900, 1, 1);
    int64_t found = 0;
    for (auto _ : state) {
        const ReportKey key = KeyOf(pick(random));
        found += ReportDataExists(key.templateId, key.currencyId, "01", key.year, key.period, day);
    }
    if (found != state.iterations()) state.SkipWithError("a stored report was not found");
}
BENCHMARK(BM_ReportDataExistsAmongAMillion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TemplateListOfTwoThousand(benchmark::State& state) {
    static BenchStore bench("catalogue");
    static const bool filled = (bench.AddTemplates(kCatalogue), true);
    (void)filled;
    UseSuite(bench);
    for (auto _ : state) {
        RecordArray<TemplateRecord> records;
        if (!GetTemplateList(records) || records.Count() != kCatalogue) state.SkipWithError("the list is short");
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_TemplateListOfTwoThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A business object made for one call, as the component makes them, with one trivial member ...
void BM_BusinessObjectCreationAndOneCall(benchmark::State& state) {
    static BenchStore bench("objects");
    UseSuite(bench);
    for (auto _ : state) {
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        benchmark::DoNotOptimize(retrieve->GetCurCompanyNum(bench.props));
    }
}
BENCHMARK(BM_BusinessObjectCreationAndOneCall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ... and the SQL that this member runs, on a connection held open: the difference is the object's own cost.
void BM_TheSqlOfThatCall(benchmark::State& state) {
    static BenchStore bench("objects-sql");
    auto store = suite::OpenStore(bench.path);
    const std::string token = suite::ParseSessionString(bench.props)->token;
    Bytes hash(crypto_generichash_BYTES);
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    for (auto _ : state) {
        auto query = store->Prepare(
            "SELECT u.FUserID, u.FName, u.FCompanyNum, s.FLanguage FROM sessions s JOIN users u ON u.FUserID = s.FUserID "
            "WHERE s.FTokenHash = ?1 AND s.FExpires > ?2");
        query.Bind(1, hash).Bind(2, suite::ClockSeconds());
        if (!query.Next()) state.SkipWithError("the session was not found");
        benchmark::DoNotOptimize(query.Text(2));
    }
}
BENCHMARK(BM_TheSqlOfThatCall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A refused login takes as long for a name that is no user as for a user with a wrong password: the two
// timings side by side should be alike, so that the time of a refusal does not tell which names exist.
void BM_RefusedLogin(benchmark::State& state, const char* user) {
    static BenchStore bench("login");
    for (auto _ : state) {
        try {
            (void)suite::Login(bench.path, user, "not-the-password", "CHS");
            state.SkipWithError("a wrong password logged in");
        } catch (const ComError&) {
        }
    }
}
BENCHMARK_CAPTURE(BM_RefusedLogin, KnownUser, "bench")->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RefusedLogin, UnknownUser, "nobody")->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
