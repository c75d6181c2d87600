// How the CsRpt methods show the report list dialog: a new dialog for each call, its mode set, shown modally,
// released when it has closed.
#pragma once

#include "dialogs/report_list/report_list_mode.h"

namespace torvane {

void ShowReportListDialog(ReportListMode mode);

}  // namespace torvane
