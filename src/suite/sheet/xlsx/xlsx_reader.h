// Reading the current workbook form, an Office Open XML workbook (.xlsx), as LibreOffice Calc, openpyxl and
// other spreadsheet programs write it. Reading takes what the model holds (values, formulas, names; styles,
// drawings and other parts are skipped) and refuses content that is no workbook.
#pragma once

#include <span>

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

// Fails with sheet_errc::kContentRefused for content that is no readable workbook.
[[nodiscard]] Workbook ReadXlsx(std::span<const uint8_t> content);

// True when the content begins like a zip archive; says nothing about what it holds.
[[nodiscard]] bool LooksLikeXlsx(std::span<const uint8_t> content);

}  // namespace torvane::suite
