// Templates come into a store from .xlsx workbooks, the form that spreadsheet programs save; the store keeps
// them in the stored form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "suite/objects/template_catalogue.h"

namespace torvane::suite::admin {

// Adds the template (or updates the one with that number) from the workbook file; returns its id. Fails with
// a clear message for a file that is no workbook.
int32_t ImportTemplateXlsx(const std::string& storePath, const TemplateInfo& info, const std::filesystem::path& xlsxPath);

}  // namespace torvane::suite::admin
