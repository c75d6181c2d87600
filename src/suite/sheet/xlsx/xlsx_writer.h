// Writing the current workbook form, an Office Open XML workbook (.xlsx), which the host works in and which
// spreadsheet programs open without repair: everything the document model holds (cells, formats, rich
// text, formulas with their cached values, names with their scope, hidden flag and comment, the sheets'
// and the workbook's design, the document properties) and every kept part with its relationships and
// content type. The same workbook always gives the same bytes.
#pragma once

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

// Fails with sheet_errc::kContentRefused for a workbook without sheets, which the form cannot hold.
[[nodiscard]] Bytes WriteXlsx(const Workbook& book);

}  // namespace torvane::suite
