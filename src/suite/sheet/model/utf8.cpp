#include "suite/sheet/model/utf8.h"

#include <cstdint>
#include <cstring>

namespace torvane::suite {

bool IsValidUtf8(std::string_view text) {
    const auto* at = reinterpret_cast<const uint8_t*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        // Most texts are largely ASCII: pass over eight such bytes a step.
        uint64_t word;
        if (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080ull) == 0)) {
            at += 8;
            continue;
        }
        const uint8_t lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        uint32_t point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, point = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, point = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, point = lead & 0x07;
        else return false;
        if (end - at < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80) return false;
            point = point << 6 | (at[i] & 0x3F);
        }
        // Overlong forms, surrogates and points beyond U+10FFFF are no characters.
        if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

size_t CharacterOffset(std::string_view text, size_t index) {
    size_t seen = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (seen++ == index) return at;
    }
    return text.size();
}

}  // namespace torvane::suite
