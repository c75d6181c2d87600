// Registers the embedded suite's components under their program identifiers: the property store, rights,
// the session object, the business objects, the exchange and relation views, the language components, and
// the workbook engine's converter, encoder and controls, the audit and the function driver.
#pragma once

#include "platform/automation/component_registry.h"

namespace torvane {

void RegisterSuiteComponents(ComponentRegistry& registry);

}  // namespace torvane
