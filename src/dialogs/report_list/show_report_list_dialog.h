// How the CsRpt methods show the report list dialog: a new dialog for each call, its mode set, shown modally,
// released when it has closed.
#pragma once

#include <string>

namespace torvane {

// The report list dialog in a mode: "Data", "Formula", "DelModult", "ViewCsRpt", "InAudit" or "CheckALL".
void ShowReportListDialog(const std::string& mode);

}  // namespace torvane
