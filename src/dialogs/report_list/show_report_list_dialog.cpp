#include "dialogs/report_list/show_report_list_dialog.h"

#include <memory>
#include <string>

#include "dialogs/report_list/frm_rpt_list.h"

namespace torvane {

// Setting the mode loads the dialog, so Load runs while the mode is still empty; Activate is the first
// handler that reads it.
void ShowReportListDialog(ReportListMode mode) {
    auto dialog = std::make_unique<frmRptList>();
    dialog->SetTag(std::string(TagOf(mode)));
    dialog->ShowModal();
}

}  // namespace torvane
