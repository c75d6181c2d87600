// Registers the embedded suite's components under their program identifiers: the property store, rights,
// the session object, the business objects, the exchange and relation views, the language components, and
// the workbook engine's converter, encoder and controls, the audit and the function driver.
#pragma once

#include "platform/automation/component_registry.h"
#include "suite/objects/host_link.h"

namespace torvane {

// The components made from then on read the host's choices from link and fill its outcome; a host that
// neither chooses nor reads gives none.
void RegisterSuiteComponents(ComponentRegistry& registry,
                             const suite::HostLinkRef& link = std::make_shared<suite::HostLink>());

}  // namespace torvane
