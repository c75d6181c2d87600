// Saving a template's workbook content through the template store.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace torvane {

[[nodiscard]] bool SaveTemplate(int32_t rptGroupId, const Variant& content);

}  // namespace torvane
