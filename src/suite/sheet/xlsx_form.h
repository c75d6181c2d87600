// The current workbook form: an Office Open XML workbook (.xlsx), which the host works in and which
// LibreOffice Calc, openpyxl and other spreadsheet programs open. Written with shared strings, formulas with
// their cached values, sheet names through localSheetId, hidden names through hidden="1" and name comments.
// Reading takes what the model holds from a workbook that any of those programs wrote (values, formulas,
// names; styles, drawings and other parts are skipped) and refuses content that is no workbook.
#pragma once

#include <span>

#include "platform/automation/variant.h"
#include "suite/sheet/workbook.h"

namespace torvane::suite {

// Fails with sheet_errc::kContentRefused for a workbook without sheets, which the form cannot hold.
[[nodiscard]] Bytes WriteXlsx(const Workbook& book);
// Fails with sheet_errc::kContentRefused for content that is no readable workbook.
[[nodiscard]] Workbook ReadXlsx(std::span<const uint8_t> content);
// True when the content begins like a zip archive; says nothing about what it holds.
[[nodiscard]] bool LooksLikeXlsx(std::span<const uint8_t> content);

}  // namespace torvane::suite
