// Whether bytes are well-formed UTF-8. Texts of a workbook travel into XML and on to other programs, which
// refuse malformed text, so both content readers check every text they take in.
#pragma once

#include <string_view>

namespace torvane::suite {

[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace torvane::suite
