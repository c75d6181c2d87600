// The embedded suite's form controls, made available under their program identifiers so that forms create
// them as they would create the suite's own.
#pragma once

namespace torvane {
class ComponentRegistry;
}

namespace torvane::suite {

// Registers the grid under ZQGRID2000Lib.ZQGrid2000.
void RegisterControls(ComponentRegistry& registry);

// Registers the workbook control ZQS20Lib.ZQS20 and the spreadsheet control ZQSPREADLib.ZQSpread120.
void RegisterSheetControls(ComponentRegistry& registry);

}  // namespace torvane::suite
