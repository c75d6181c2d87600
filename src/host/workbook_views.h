// Reading a workbook of the workspace without a spreadsheet program: its cells as a table (torvane show)
// and its sheets as CSV files (torvane export).
#pragma once

#include "host/command_line.h"
#include "host/output.h"
#include "host/workspace.h"

namespace torvane::host {

// args.file, and args.value the cells: "B3", "A1:C9", "Sheet1!A1:C9", a sheet's name, or empty for every cell.
void ShowCells(const Workspace& workspace, const CommandArgs& args, Output& output);

// One UTF-8 CSV file a sheet (SHEET.csv) in args.directory, which is made when missing; the values as the
// cells show them, numbers in the general format.
void ExportCsv(const Workspace& workspace, const CommandArgs& args, Output& output);

}  // namespace torvane::host
