#include "ui/tty/text_width.h"

#include <cstdint>

namespace torvane::ui {
namespace {

struct Range {
    char32_t first, last;
};

// The wide and full-width blocks of Unicode's East Asian Width property, coarsened to whole blocks.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};
constexpr Range kZero[] = {{0x0300, 0x036F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};

bool In(const Range* begin, const Range* end, char32_t c) {
    for (const Range* r = begin; r != end; ++r)
        if (c >= r->first && c <= r->last) return true;
    return false;
}

// The next code point of UTF-8 text; a byte that starts no sequence counts as one character.
char32_t Next(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (length == 1 || at + length > text.size()) {
        ++at;
        return lead;
    }
    char32_t c = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    return c;
}

}  // namespace

size_t DisplayWidth(std::string_view text) {
    size_t width = 0;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = Next(text, at);
        if (In(std::begin(kZero), std::end(kZero), c)) continue;
        width += In(std::begin(kWide), std::end(kWide), c) ? 2 : 1;
    }
    return width;
}

std::string PadToWidth(std::string_view text, size_t width) {
    std::string padded(text);
    const size_t has = DisplayWidth(text);
    if (has < width) padded.append(width - has, ' ');
    return padded;
}

}  // namespace torvane::ui
