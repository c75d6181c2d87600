// The commands on the workspace alone, which need no session: list what is open, close a workbook, and
// enter a value or a formula into a cell as a person does in the spreadsheet.
#pragma once

#include "host/command_line.h"
#include "host/output.h"
#include "host/workspace.h"

namespace torvane::host {

void ListWorkbooks(const Workspace& workspace, Output& output);
void CloseWorkbook(const Workspace& workspace, const CommandArgs& args, Output& output);
// args.words holds the cell ("B3", "Sheet1!B3" or "'Sheet 1'!B3", the first sheet when none is named) and
// the entry: a formula when it starts with "=", a number when it reads as one, otherwise a text; an empty
// entry clears the cell.
void SetCell(const Workspace& workspace, const CommandArgs& args, Output& output);
// After the component said that the report is open already: which workbooks of the kind (filling, or a
// template's modification) stand open in the workspace, for which company, and how to close them. The
// workspace may be shared by the users of several companies, whose workbooks block each other's.
void TellOpenWorkbooks(const Workspace& workspace, int32_t kind, Output& output);

}  // namespace torvane::host
