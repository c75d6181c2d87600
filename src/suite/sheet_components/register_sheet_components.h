// The workbook engine's components, made available under their program identifiers: the version
// converter and the property encoder. The workbook and spreadsheet controls stand on top of the engine and
// are registered with the other controls.
#pragma once

namespace torvane {
class ComponentRegistry;
}

namespace torvane::suite {

// Registers UpgradeZQSToV20.Convert and MEMFILE.MemFileCtrl.1.
void RegisterSheetComponents(ComponentRegistry& registry);

}  // namespace torvane::suite
