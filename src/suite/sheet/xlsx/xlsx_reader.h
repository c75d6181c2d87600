// Reading the current workbook form, an Office Open XML workbook (.xlsx), as LibreOffice Calc, Excel,
// openpyxl and other spreadsheet programs write it, into the document model: cells with their formats and
// rich text, names, and the sheets' and the workbook's design; the parts that the model does not
// understand (drawings, images, charts, pivot tables, themes, custom XML, extension lists) are kept with
// their relationships. Content that is no workbook, or a package beyond the limits of zip_archive.h, is
// refused before anything of it is taken.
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
