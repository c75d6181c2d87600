#include "suite/controls/register_controls.h"

#include <memory>
#include <string>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/controls/grid.h"

namespace torvane::suite {

void RegisterControls(ComponentRegistry& registry) {
    registry.Register(std::string(progid::kGrid), [] { return std::make_shared<Grid>(); });
}

}  // namespace torvane::suite
