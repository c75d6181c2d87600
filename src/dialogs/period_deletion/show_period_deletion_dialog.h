// How CsDelRpt shows the period data deletion dialog: a new dialog for each call, shown modally, released
// when it has closed.
#pragma once

namespace torvane {

void ShowPeriodDeletionDialog();

}  // namespace torvane
