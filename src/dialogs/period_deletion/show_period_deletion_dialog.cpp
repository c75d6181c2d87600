#include "component/dialog_launch.h"

namespace torvane {

// The period data deletion dialog is not built yet: CsDelRpt closes it at once, as if the person had
// pressed its close button.
void ShowPeriodDeletionDialog() {}

}  // namespace torvane
