// The workbook engine on a report of 20 sheets of 1,000 cells each (report_workbooks.h): loading
// its stored form and reading one cell through REF, as each cross-report fetch does; converting it either
// way, as every opening and saving does; and writing a period report's properties on all its sheets.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/automation/component_registry.h"
#include "report_workbooks.h"
#include "suite/controls/register_controls.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/controls/workbook_control.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/register_sheet_components.h"
#include "suite/sheet_components/version_converter.h"
#include "workbook/book_property.h"

namespace torvane::suite {
namespace {

using bench::kSheets;

Workbook ReportWorkbook() { return bench::ReportWorkbook(false); }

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
