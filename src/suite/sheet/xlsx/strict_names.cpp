#include "suite/sheet/xlsx/strict_names.h"

namespace torvane::suite::ooxml {
namespace {

constexpr std::string_view kStrictRoot = "http://purl.oclc.org/ooxml/";
constexpr std::string_view kTransitionalRoot = "http://schemas.openxmlformats.org/";

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The transitional names that are spelled with hyphens where the strict ones are in camel case.
std::string_view TransitionalWord(std::string_view word) {
    if (word == "extendedProperties") return "extended-properties";
    if (word == "customProperties") return "custom-properties";
    return word;
}

// The word of name characters at the start of text.
std::string_view WordAt(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    return text.substr(0, end);
}

}  // namespace

std::optional<std::string> TransitionalNames(std::string_view text) {
    size_t found = text.find(kStrictRoot);
    if (found == std::string_view::npos) return std::nullopt;
    std::string out;
    out.reserve(text.size() + 64);
    size_t copied = 0;
    for (; found != std::string_view::npos; found = text.find(kStrictRoot, copied)) {
        out.append(text.substr(copied, found - copied));
        // "<area>/<name>" becomes "<area>/2006/<name>", a relationship type "/relationships/<type>" keeps
        // its type, and both words take their transitional spelling.
        size_t at = found + kStrictRoot.size();
        const std::string_view area = WordAt(text.substr(at));
        if (area.empty() || at + area.size() >= text.size() || text[at + area.size()] != '/') {
            out.append(kStrictRoot);
            copied = found + kStrictRoot.size();
            continue;
        }
        at += area.size() + 1;
        const std::string_view name = WordAt(text.substr(at));
        at += name.size();
        out.append(kTransitionalRoot).append(area).append("/2006/").append(TransitionalWord(name));
        if (name == "relationships" && at < text.size() && text[at] == '/') {
            const std::string_view type = WordAt(text.substr(at + 1));
            out.append("/").append(TransitionalWord(type));
            at += 1 + type.size();
        }
        copied = at;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace torvane::suite::ooxml
