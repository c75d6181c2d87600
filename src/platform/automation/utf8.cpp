#include "platform/automation/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/utf8.h>

namespace torvane {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    // No sequence is longer than four bytes, which keeps ICU's int32_t offsets small in any text.
    const auto rest = static_cast<int32_t>(std::min<size_t>(4, text.size() - at));
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(text.data() + at, i, rest, c);
    return c < 0 ? 0 : static_cast<size_t>(i);
}

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        // Most texts are largely ASCII: pass over eight such bytes a step.
        uint64_t word;
        if (text.size() - at >= 8 && (std::memcpy(&word, text.data() + at, 8), (word & 0x8080808080808080ull) == 0)) {
            at += 8;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += !IsContinuation(c);
    return count;
}

size_t CharacterOffset(std::string_view text, size_t index) {
    size_t seen = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsContinuation(text[at])) continue;
        if (seen++ == index) return at;
    }
    return text.size();
}

size_t NextCharacter(std::string_view text, size_t at) {
    size_t next = at + 1;
    while (next < text.size() && IsContinuation(text[next])) ++next;
    return next;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace torvane
