// Walking UTF-8 text. Every text of the system is UTF-8, but not every text that comes in is well-formed:
// a check, a count and a step that agree with each other, on ICU's reading of a sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane {

// The length of the well-formed sequence that starts at text[at]; 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut-off sequence).
[[nodiscard]] size_t Utf8SequenceLength(std::string_view text, size_t at);
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// Characters (code points) of well-formed UTF-8: every byte that is no continuation byte begins one.
[[nodiscard]] size_t CharacterCount(std::string_view text);
// The byte offset at which the character of that index (from 0) begins; the size of the text for an index
// at or beyond its end.
[[nodiscard]] size_t CharacterOffset(std::string_view text, size_t index);
// Where the character after the one that begins at text[at] begins: past its continuation bytes.
[[nodiscard]] size_t NextCharacter(std::string_view text, size_t at);

// The text with U+FFFD in place of each byte that is out of place, and the well-formed rest as it is.
[[nodiscard]] std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace torvane
