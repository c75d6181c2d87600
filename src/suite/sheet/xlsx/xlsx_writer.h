// Writing the current workbook form, an Office Open XML workbook (.xlsx), which the host works in: shared
// strings, formulas with their cached values, sheet names through localSheetId, hidden names through
// hidden="1" and name comments. The same workbook always gives the same bytes.
#pragma once

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

// Fails with sheet_errc::kContentRefused for a workbook without sheets, which the form cannot hold.
[[nodiscard]] Bytes WriteXlsx(const Workbook& book);

}  // namespace torvane::suite
