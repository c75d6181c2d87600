#include "suite/sheet_components/register_sheet_components.h"

#include <memory>
#include <string>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/sheet_components/mem_file_encoder.h"
#include "suite/sheet_components/version_converter.h"

namespace torvane::suite {

void RegisterSheetComponents(ComponentRegistry& registry) {
    registry.Register(std::string(progid::kVersionConvert), [] { return std::make_shared<VersionConverter>(); });
    registry.Register(std::string(progid::kMemFile), [] { return std::make_shared<MemFileEncoder>(); });
}

}  // namespace torvane::suite
