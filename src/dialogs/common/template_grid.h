// The grid of templates that the dialogs show: a header row, then one row per template or report with its
// code beside the row's check box, its name, its cycle and a date. Every row carries the index of the record
// it shows (the grid's row data), so sorting or removing rows never makes a row lead to another record.
#pragma once

#include <cstdint>
#include <string>

#include "dataservices/template_catalogue.h"
#include "platform/controls/zq_grid.h"

namespace torvane {

// The number attribute of a row's column 1 cell: a live template, or one deleted with its data kept.
inline constexpr int32_t kLiveTemplateRow = 1;
inline constexpr int32_t kDeletedTemplateRow = 2;

// The header row alone, four columns: check boxes with text in column 1, read-only text in columns 2 to 4,
// the control's own settings, the translated headers and the column widths. Errors reach the caller.
void InitTemplateGrid(ZQGrid& grid);

// Row row shows record, which is recordIndex in its dialog's array; dateText goes into column 4.
void ShowTemplateRow(ZQGrid& grid, int32_t row, int32_t recordIndex, const TemplateRecord& record,
                     const std::string& dateText, int32_t number);

// Every data row's check box set or cleared.
void SetAllChecks(ZQGrid& grid, bool checked);

// A click on the header of column 1, 2 or 3 sorts the data rows by that column; any other click does nothing.
void SortByHeader(ZQGrid& grid, int32_t row, int32_t col);

}  // namespace torvane
