// torvane recalc FILE: a full recalculation of a workbook of the workspace, as a spreadsheet application
// does it on demand. The values go into the workbook; the formula cells that give error values and the cells
// met around circles of formulas are reported, the circles with a warning unless the workbook iterates them.
#pragma once

#include "host/command_line.h"
#include "host/output.h"
#include "host/workspace.h"

namespace torvane::host {

void RecalculateWorkbook(const Workspace& workspace, const CommandArgs& args, Output& output);

}  // namespace torvane::host
