#include "dialogs/period_deletion/show_period_deletion_dialog.h"

#include <memory>

#include "dialogs/period_deletion/frm_del_cs_rpt.h"

namespace torvane {

// The dialog does its work itself and hands nothing back; it goes when it has been unloaded.
void ShowPeriodDeletionDialog() {
    auto dialog = std::make_unique<FrmDelCsRpt>();
    dialog->ShowModal();
}

}  // namespace torvane
