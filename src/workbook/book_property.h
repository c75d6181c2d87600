// The workbook name-property store: a report's context written into a workbook as hidden defined names of
// the workbook or of one sheet, each holding an encoded text constant ="ENCODE_...".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class ZQS20;

// Writes one property; every step runs even after a failing one and nothing reaches the caller.
void SetBookProperty(const std::string& name, const Variant& value, ZQS20& workbook,
                     std::optional<int32_t> sheet = std::nullopt);
// The stored text of a value: ENCODE_ and the encoder's text; a text that starts with ENCODE_ stays as it is.
std::string EncodeValue(const Variant& value);

}  // namespace torvane
