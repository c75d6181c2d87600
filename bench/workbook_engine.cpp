// The workbook engine on a report of 20 sheets of 1,000 cells each (labels, numbers and formulas): loading
// its stored form and reading one cell through REF, as each cross-report fetch does; converting it either
// way, as every opening and saving does; and writing a period report's properties on all its sheets.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/automation/component_registry.h"
#include "suite/controls/register_controls.h"
#include "suite/sheet/register_sheet_components.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/version_converter.h"
#include "suite/controls/workbook_control.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "workbook/book_property.h"

namespace torvane::suite {
namespace {

constexpr int kSheets = 20;
constexpr int kRows = 50;
constexpr int kColumns = 20;  // 50 rows of 20: 1,000 cells a sheet

// Each row: a label, numbers, and every fourth cell a formula over the numbers before it.
Workbook ReportWorkbook() {
    Workbook book;
    for (int s = 1; s <= kSheets; ++s) {
        Sheet& sheet = book.AddSheet("第" + std::to_string(s) + "页");
        for (int row = 1; row <= kRows; ++row) {
            sheet.SetValue(CellRef{row, 1}, "项目 " + std::to_string(row));
            for (int column = 2; column <= kColumns; ++column) {
                const CellRef ref{row, column};
                if (column % 4 == 0)
                    sheet.SetFormula(ref, "=SUM(" + CellRef{row, column - 2}.Text() + ":" + CellRef{row, column - 1}.Text() + ")",
                                     double(row * 2));
                else if (column % 7 == 0)
                    sheet.SetValue(ref, "备注" + std::to_string(column));
                else
                    sheet.SetValue(ref, row * 100.0 + column + 0.25);
            }
        }
    }
    return book;
}

void BM_LoadStoredFormAndReadOneCell(benchmark::State& state) {
    const Variant stored = WriteStoredForm(ReportWorkbook());
    SpreadsheetControl control;
    Variant result;
    for (auto _ : state) {
        control.SetBlob(stored);
        control.CalcFormula("=REF(\"C10\",7)", result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(stored.BytesValue().size());
}
BENCHMARK(BM_LoadStoredFormAndReadOneCell)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertStoredToCurrent(benchmark::State& state) {
    const Variant stored = WriteStoredForm(ReportWorkbook());
    VersionConverter converter;
    for (auto _ : state) benchmark::DoNotOptimize(converter.ConvertToNewVertion(stored, true));
}
BENCHMARK(BM_ConvertStoredToCurrent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertCurrentToStored(benchmark::State& state) {
    const Variant current = WriteXlsx(ReportWorkbook());
    VersionConverter converter;
    for (auto _ : state) benchmark::DoNotOptimize(converter.BackToOldVertion(current, true));
    state.counters["bytes"] = static_cast<double>(current.BytesValue().size());
}
BENCHMARK(BM_ConvertCurrentToStored)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A monthly report's 7 workbook properties and 8 sheet properties on each of the 20 sheets.
void BM_SetPeriodReportProperties(benchmark::State& state) {
    ComponentRegistry::Instance().Reset();
    RegisterSheetComponents(ComponentRegistry::Instance());
    RegisterSheetControls(ComponentRegistry::Instance());
    WorkbookControl control;
    control.SetContent(WriteXlsx(ReportWorkbook()));
    const Date day = Date::FromCivil(2008, 5, 31);
    for (auto _ : state) {
        SetBookProperty("__ReportName__", "资产负债表", control);
        SetBookProperty("__RptType__", int16_t(8), control);
        SetBookProperty("__CsRptGroupID__", int32_t(7), control);
        SetBookProperty("__CsCompanyNum__", "01.02", control);
        SetBookProperty("__CycleID__", int32_t(1), control);
        SetBookProperty("__CsPeriod__", int32_t(5), control);
        for (int32_t sheet = 1; sheet <= kSheets; ++sheet) {
            SetBookProperty("__RptCurrency__", " ", control, sheet);
            SetBookProperty("__CsCurrencyID__", int32_t(1), control, sheet);
            SetBookProperty("__CsCurrencyNumber__", "RMB", control, sheet);
            SetBookProperty("__RptBeginDate__", day, control, sheet);
            SetBookProperty("__RptEndDate__", day, control, sheet);
            SetBookProperty("__RptYear__", int32_t(2008), control, sheet);
            SetBookProperty("__RptPeriod__", int32_t(5), control, sheet);
            SetBookProperty("__RptEndPeriod__", int32_t(5), control, sheet);
        }
        SetBookProperty("__RptIsAudit__", "N", control);
    }
    ComponentRegistry::Instance().Reset();
}
BENCHMARK(BM_SetPeriodReportProperties)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RecalculateReport(benchmark::State& state) {
    SpreadsheetControl control;
    control.SetBlob(WriteStoredForm(ReportWorkbook()));
    for (auto _ : state) control.Recalc();
}
BENCHMARK(BM_RecalculateReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvane::suite

BENCHMARK_MAIN();
