// How the CsRpt methods show their dialogs: a new dialog for each call, its mode set, shown modally,
// released when it has closed.
#pragma once

#include <string>

namespace torvane {

// The report list dialog in a mode: "Data", "Formula", "DelModult", "ViewCsRpt", "InAudit" or "CheckALL".
void ShowReportListDialog(const std::string& mode);
// The period data deletion dialog.
void ShowPeriodDeletionDialog();

}  // namespace torvane
