#include "component/dialog_launch.h"

namespace torvane {

// The report list dialog is not built yet: the methods that show it close at once, as if the person had
// pressed its close button.
void ShowReportListDialog(const std::string&) {}

}  // namespace torvane
