// Whether bytes are well-formed UTF-8. Texts of a workbook travel into XML and on to other programs, which
// refuse malformed text, so both content readers check every text they take in.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvane::suite {

[[nodiscard]] bool IsValidUtf8(std::string_view text);
// Characters (code points) of well-formed UTF-8, and the byte offset at which the character of that index
// (from 0) starts; the size of the text for an index at or beyond its end. Text functions count characters,
// so that LEFT("收入表",2) is two characters, not two bytes.
[[nodiscard]] size_t CharacterCount(std::string_view text);
[[nodiscard]] size_t CharacterOffset(std::string_view text, size_t index);

}  // namespace torvane::suite
