// The audit commands of the report list dialog and the events of its hidden spreadsheet ZQS12, which the
// audits drive. Not built yet: the two buttons do nothing.
#include "dialogs/report_list/frm_rpt_list.h"

namespace torvane {

void frmRptList::InTableAudit() {}

void frmRptList::PreSubmissionCheck() {}

void frmRptList::ConnectAuditEvents() {}

}  // namespace torvane
