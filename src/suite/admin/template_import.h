// Templates come into a store from .xlsx workbooks, the form that spreadsheet programs save; the store keeps
// them in the stored form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "suite/objects/template_catalogue.h"
#include "suite/sheet/formula/unknown_functions.h"

namespace torvane::suite::admin {

struct ImportedTemplate {
    int32_t id = 0;
    std::vector<FunctionUse> unknownFunctions;  // what its formulas call and the engine does not know
};

// Adds the template (or updates the one with that number) from the workbook file to the catalogues of the
// companies named, every company's when none is. Fails with a clear message for a file that is no workbook.
[[nodiscard]] ImportedTemplate ImportTemplateXlsx(const std::string& storePath, const TemplateInfo& info,
                                                  const std::filesystem::path& xlsxPath,
                                                  const std::vector<std::string>& companies = {});

}  // namespace torvane::suite::admin
