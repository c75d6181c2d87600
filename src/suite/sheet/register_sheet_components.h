// The workbook engine's components, made available under their program identifiers: the version
// converter, the property encoder, the workbook control and the spreadsheet control.
#pragma once

namespace torvane {
class ComponentRegistry;
}

namespace torvane::suite {

// Registers UpgradeZQSToV20.Convert, MEMFILE.MemFileCtrl.1, ZQS20Lib.ZQS20 and ZQSPREADLib.ZQSpread120.
void RegisterSheetComponents(ComponentRegistry& registry);

}  // namespace torvane::suite
