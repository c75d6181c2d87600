#include "suite/controls/register_controls.h"

#include <memory>
#include <string>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/controls/grid.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/controls/workbook_control.h"

namespace torvane::suite {

void RegisterControls(ComponentRegistry& registry) {
    registry.Register(std::string(progid::kGrid), [] { return std::make_shared<Grid>(); });
}

void RegisterSheetControls(ComponentRegistry& registry) {
    registry.Register(std::string(progid::kWorkbook), [] { return std::make_shared<WorkbookControl>(); });
    registry.Register(std::string(progid::kSpreadsheet), [] { return std::make_shared<SpreadsheetControl>(); });
}

}  // namespace torvane::suite
