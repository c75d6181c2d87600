// Registers the embedded suite's components under their program identifiers: the property store, rights,
// the session object, the business objects, the exchange and relation views, and the language components.
#pragma once

#include "platform/automation/component_registry.h"

namespace torvane {

void RegisterSuiteComponents(ComponentRegistry& registry);

}  // namespace torvane
