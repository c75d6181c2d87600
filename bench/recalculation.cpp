// Recalculation of workbooks of 20,000, 100,000 and 1,000,000 cells shaped as reports are (per row a label,
// five amounts, their SUM, a running total that chains down the sheet, a derived figure and a remark), of
// 20,000 cells of =SUM(A:A) over a column of 20,000 amounts, of one edit in a 100,000-cell workbook, of
// lookups into one table, of 2,000 conditional totals over a ledger of 20,000 and 200,000 rows, and of a
// finance mix of 100,000 and 1,000,000 formulas (conditional sums over a ledger, lookups of rates, IF, ROUND,
// texts and dates).
//
//   bench_recalculation                         the Google benchmarks, in this process
//   bench_recalculation --write FOLDER          the workbooks as .xlsx files, for LibreOffice to compare
//   bench_recalculation --measure FILE.xlsx     loads the file and recalculates it in full (the best of
//                                               five), printing the seconds of each step and the peak
//                                               memory as JSON
//
// bench/recalculation_vs_libreoffice.py runs the last two against LibreOffice headless side by side.
#include "suite/sheet/formula/recalculation.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 10;

// Rows of ten cells over as many sheets as keep a sheet at 5,000 rows or fewer.
Workbook ReportBook(int64_t cells) {
    const int64_t rows = cells / kColumns;
    const int64_t sheets = std::max<int64_t>(1, (rows + 4999) / 5000);
    const int64_t rowsPerSheet = rows / sheets;
    Workbook book;
    for (int64_t s = 1; s <= sheets; ++s) {
        Sheet& sheet = book.AddSheet(fmt::format("报表{}", s));
        for (int32_t row = 1; row <= rowsPerSheet; ++row) {
            std::vector<Cell> cells;
            cells.push_back({1, 0, fmt::format("项目 {}", row), {}});
            for (int32_t column = 2; column <= 6; ++column)
                cells.push_back({column, 0, double((row * 7 + column * 13) % 1000) + 0.25, {}});
            cells.push_back({7, 0, {}, fmt::format("=SUM(B{0}:F{0})", row)});
            cells.push_back({8, 0, {}, row == 1 ? std::string("=G1") : fmt::format("=H{}+G{}", row - 1, row)});
            cells.push_back({9, 0, {}, fmt::format("=G{0}*2-B{0}", row)});
            cells.push_back({10, 0, fmt::format("备注{}", row % 17), {}});
            sheet.AppendRow(row, std::move(cells));
        }
    }
    return book;
}

// Column A: amounts; column B: =SUM(A:A) in every row, as careless templates have it.
Workbook WholeColumnBook(int32_t rows) {
    Workbook book;
    Sheet& sheet = book.AddSheet("Sheet1");
    for (int32_t row = 1; row <= rows; ++row) sheet.AppendRow(row, {{1, 0, double(row % 97), {}}, {2, 0, {}, "=SUM(A:A)"}});
    return book;
}

// A ledger (account, region, date, amount) of a twentieth as many rows as formulas, ten lines an account, a
// table of rates by the accounts' 500 classes, and a summary with ten formulas a row: sums by account and by
// account and region over the whole ledger, the class's rate looked up twice, a flag, rounded charges, a
// period as text and a month end. The work of each formula stays the same as the workbook grows.
Workbook FinanceBook(int64_t formulas) {
    const auto summaryRows = static_cast<int32_t>(formulas / 10);
    const auto ledgerRows = static_cast<int32_t>(formulas / 20);
    const int32_t accounts = std::max(1, ledgerRows / 10);
    constexpr int32_t classes = 500;
    static constexpr const char* kRegions[] = {"East", "West", "North", "South"};
    Workbook book;
    Sheet& ledger = book.AddSheet("Ledger");
    for (int32_t row = 1; row <= ledgerRows; ++row)
        ledger.AppendRow(row, {{1, 0, fmt::format("AC{:06}", (row * 7919) % accounts), {}},
                               {2, 0, std::string(kRegions[row % 4]), {}},
                               {3, 0, double(45292 + row % 366), {}},
                               {4, 0, double((row * 37) % 10000) / 4, {}}});
    Sheet& rates = book.AddSheet("Rates");
    for (int32_t row = 1; row <= classes; ++row)
        rates.AppendRow(row, {{1, 0, fmt::format("K{:03}", row - 1), {}}, {2, 0, double(row % 9 + 1) / 100, {}}});
    Sheet& summary = book.AddSheet("Summary");
    for (int32_t row = 1; row <= summaryRows; ++row) {
        const std::string range = "$A$1:$A$" + std::to_string(ledgerRows);
        summary.AppendRow(
            row,
            {{1, 0, fmt::format("AC{:06}", row % accounts), {}},
             {2, 0, {}, fmt::format("=SUMIF(Ledger!{0},A{1},Ledger!$D$1:$D${2})", range, row, ledgerRows)},
             {3, 0, {}, fmt::format("=SUMIFS(Ledger!$D$1:$D${2},Ledger!{0},A{1},Ledger!$B$1:$B${2},\"{3}\")", range,
                                    row, ledgerRows, kRegions[row % 4])},
             {4, 0, {}, fmt::format("=VLOOKUP(L{},Rates!$A$1:$B${},2,FALSE)", row, classes)},
             {5, 0, {}, fmt::format("=INDEX(Rates!$B$1:$B${1},MATCH(L{0},Rates!$A$1:$A${1},0))", row, classes)},
             {6, 0, {}, fmt::format("=IF(C{0}*2>B{0},\"East-heavy\",\"spread\")", row)},
             {7, 0, {}, fmt::format("=ROUND(B{0}*D{0},2)", row)},
             {8, 0, {}, fmt::format("=G{0}-ROUND(C{0}*E{0},2)", row)},
             {9, 0, {}, fmt::format("=LEFT(A{0},2)&\"-\"&TEXT(DATE(2024,MOD(ROW(),12)+1,1),\"yyyy-mm\")", row)},
             {10, 0, {}, fmt::format("=EOMONTH(DATE(2024,MOD(ROW(),12)+1,15),0)", row)},
             {11, 0, {}, fmt::format("=IF(ISNUMBER(J{0}),YEAR(J{0})*100+MONTH(J{0}),0)", row)},
             {12, 0, fmt::format("K{:03}", row % accounts % classes), {}}});
    }
    return book;
}

void BM_FinanceMix(benchmark::State& state) {
    Workbook book = FinanceBook(state.range(0));
    Recalculator engine(book);
    engine.RecalculateAll();
    for (auto _ : state) engine.RecalculateAll();
    state.counters["formulas"] = double(engine.FormulaCount());
}
BENCHMARK(BM_FinanceMix)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RecalculateAll(benchmark::State& state) {
    Workbook book = ReportBook(state.range(0));
    Recalculator engine(book);
    engine.RecalculateAll();
    for (auto _ : state) engine.RecalculateAll();
    state.counters["formulas"] = double(engine.FormulaCount());
    state.counters["trees"] = double(engine.TreeCount());
}
BENCHMARK(BM_RecalculateAll)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_LoadAndRecalculate(benchmark::State& state) {
    Workbook original = ReportBook(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Workbook book = original;
        state.ResumeTiming();
        Recalculate(book);
    }
}
BENCHMARK(BM_LoadAndRecalculate)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SumOfWholeColumn(benchmark::State& state) {
    Workbook original = WholeColumnBook(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Workbook book = original;
        state.ResumeTiming();
        Recalculate(book);
    }
}
BENCHMARK(BM_SumOfWholeColumn)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// 2,000 rows that look up their code in a table of 2,000 codes, exactly and in sorted order: the table is
// read once a recalculation.
void BM_LookupsIntoOneTable(benchmark::State& state) {
    Workbook book;
    Sheet& sheet = book.AddSheet("Sheet1");
    const auto rows = static_cast<int32_t>(state.range(0));
    for (int32_t row = 1; row <= rows; ++row)
        sheet.AppendRow(row, {{1, 0, double(row), {}},
                              {2, 0, double(row * 3), {}},
                              {4, 0, double((row * 7919) % rows + 1), {}},
                              {5, 0, {}, fmt::format("=VLOOKUP(D{},$A$1:$B${},2,FALSE)", row, rows)},
                              {6, 0, {}, fmt::format("=VLOOKUP(D{}+0.5,$A$1:$B${},2)", row, rows)}});
    Recalculator engine(book);
    for (auto _ : state) engine.RecalculateAll();
}
BENCHMARK(BM_LookupsIntoOneTable)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A ledger of accounts, departments and amounts, and 2,000 totals by account and department over its whole
// length (SUMIFS and SUMIF), as a finance template's summary sheet has them: the criteria columns are indexed
// once a recalculation for all of them.
void BM_ConditionalSumsOverSharedColumns(benchmark::State& state) {
    Workbook book;
    Sheet& ledger = book.AddSheet("Ledger");
    const auto rows = static_cast<int32_t>(state.range(0));
    for (int32_t row = 1; row <= rows; ++row)
        ledger.AppendRow(row, {{1, 0, fmt::format("科目{}", row % 200), {}},
                               {2, 0, fmt::format("D{}", row % 10), {}},
                               {3, 0, double((row * 37) % 1000) + 0.5, {}}});
    Sheet& summary = book.AddSheet("Summary");
    for (int32_t row = 1; row <= 1000; ++row)
        summary.AppendRow(row, {{1, 0, {}, fmt::format("=SUMIFS(Ledger!$C$1:$C${0},Ledger!$A$1:$A${0},\"科目{1}\","
                                                       "Ledger!$B$1:$B${0},\"D{2}\")", rows, row % 200, row % 10)},
                                {2, 0, {}, fmt::format("=SUMIF(Ledger!$A$1:$A${0},\"科目{1}\",Ledger!$C$1:$C${0})",
                                                       rows, row % 200)}});
    Recalculator engine(book);
    for (auto _ : state) engine.RecalculateAll();
}
BENCHMARK(BM_ConditionalSumsOverSharedColumns)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// An amount in the last row of a sheet: its SUM, the derived figure and the last running total follow.
void BM_EditOneCell(benchmark::State& state) {
    Workbook book = ReportBook(state.range(0));
    Recalculator engine(book);
    engine.RecalculateAll();
    const CellRef amount{static_cast<int32_t>(book.SheetAt(0).LastRow()), 3};
    double value = 1;
    for (auto _ : state) {
        engine.SetValue(0, amount, value += 1);
        engine.Recalculate();
    }
    state.counters["calculated"] = double(engine.CalculatedCount());
}
BENCHMARK(BM_EditOneCell)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int WriteWorkbooks(const fs::path& folder) {
    fs::create_directories(folder);
    for (int64_t cells : {20000, 100000, 1000000})
        WriteFile(folder / fmt::format("report-{}.xlsx", cells), WriteXlsx(ReportBook(cells)));
    WriteFile(folder / "whole-column-20000.xlsx", WriteXlsx(WholeColumnBook(20000)));
    for (int64_t formulas : {100000, 1000000})
        WriteFile(folder / fmt::format("finance-{}.xlsx", formulas), WriteXlsx(FinanceBook(formulas)));
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Measure(const fs::path& file) {
    auto start = std::chrono::steady_clock::now();
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    Workbook book = ReadXlsx(bytes);
    const double load = Seconds(start);
    start = std::chrono::steady_clock::now();
    Recalculator engine(book);
    const double build = Seconds(start);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        start = std::chrono::steady_clock::now();
        engine.RecalculateAll();
        best = std::min(best, Seconds(start));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << fmt::format(
                     R"({{"load": {:.6f}, "build": {:.6f}, "recalculate": {:.6f}, "peak_kib": {}, "formulas": {}}})",
                     load, build, best, usage.ru_maxrss, engine.FormulaCount())
              << "\n";
    return 0;
}

}  // namespace
}  // namespace torvane::suite

int main(int argc, char** argv) {
    // The million-cell workbook is beyond what a workbook read from outside may hold; the engine's speed on
    // it is measured all the same.
    ::setenv("TORVANE_MAX_CELLS", "2000000", 0);
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return torvane::suite::WriteWorkbooks(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return torvane::suite::Measure(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
