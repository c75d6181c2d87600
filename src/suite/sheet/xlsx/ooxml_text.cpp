#include "suite/sheet/xlsx/ooxml_text.h"

#include <fmt/format.h>

namespace torvane::suite {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x" four hex digits "_" at this place.
bool StartsEscape(std::string_view text, size_t at) {
    if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    for (size_t i = at + 2; i < at + 6; ++i)
        if (!IsHex(text[i])) return false;
    return true;
}

bool NeedsEscape(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

void AppendUtf8(std::string& out, uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

bool NeedsOoxmlEscape(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at)
        if (NeedsEscape(static_cast<unsigned char>(text[at])) || StartsEscape(text, at)) return true;
    return false;
}

std::string EscapeOoxmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (NeedsEscape(c))
            out += fmt::format("_x{:04X}_", c);
        else if (StartsEscape(text, at))
            out += "_x005F_";
        else
            out += text[at];
    }
    return out;
}

std::string UnescapeOoxmlText(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (!StartsEscape(text, at)) {
            out += text[at];
            continue;
        }
        const auto point = static_cast<uint32_t>(std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16));
        if (point >= 0xD800 && point <= 0xDFFF) {  // half of a pair: no character of its own, keep the text
            out += text[at];
            continue;
        }
        AppendUtf8(out, point);
        at += 6;
    }
    return out;
}

}  // namespace torvane::suite
