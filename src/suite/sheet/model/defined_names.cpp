#include "suite/sheet/model/defined_names.h"

#include "platform/automation/text.h"
#include "suite/sheet/model/cell_ref.h"
#include "platform/automation/utf8.h"

namespace torvane::suite {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// R1C1-style addresses ("R", "C", "R2C3", "rc") would be read as references, so they make no names.
bool LooksLikeR1C1(std::string_view name) {
    size_t at = 0;
    auto digits = [&] {
        while (at < name.size() && IsAsciiDigit(static_cast<unsigned char>(name[at]))) ++at;
    };
    bool any = false;
    if (at < name.size() && (name[at] == 'R' || name[at] == 'r')) {
        ++at;
        digits();
        any = true;
    }
    if (at < name.size() && (name[at] == 'C' || name[at] == 'c')) {
        ++at;
        digits();
        any = true;
    }
    return any && at == name.size();
}

}  // namespace

std::string FoldName(std::string_view name) {
    if (!IsAscii(name)) return UCase(name);
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

const DefinedName* NameTable::Find(std::string_view name) const {
    auto it = index_.find(FoldName(name));
    return it == index_.end() ? nullptr : &names_[it->second];
}

DefinedName* NameTable::FindMutable(std::string_view name) {
    auto it = index_.find(FoldName(name));
    return it == index_.end() ? nullptr : &names_[it->second];
}

void NameTable::Put(DefinedName name) {
    auto [it, added] = index_.try_emplace(FoldName(name.name), names_.size());
    if (added)
        names_.push_back(std::move(name));
    else
        names_[it->second] = std::move(name);
}

bool IsValidDefinedName(std::string_view name) {
    if (name.empty() || !IsValidUtf8(name)) return false;
    size_t characters = 0;
    for (size_t at = 0; at < name.size(); ++at) {
        const auto c = static_cast<unsigned char>(name[at]);
        if ((c & 0xC0) != 0x80) ++characters;  // count code points, not bytes
        if (c >= 0x80) continue;               // letters of other scripts
        const bool first = at == 0;
        const bool allowed = IsAsciiLetter(c) || c == '_' || c == '\\' ||
                             (!first && (IsAsciiDigit(c) || c == '.' || c == '?'));
        if (!allowed) return false;
    }
    return characters <= 255 && !CellRef::Parse(name) && !LooksLikeR1C1(name);
}

std::string NameValueFormula(std::string_view value) {
    if (!value.empty() && value.front() == '=') return std::string(value);
    std::string formula = "=\"";
    for (char c : value) {
        formula += c;
        if (c == '"') formula += '"';
    }
    formula += '"';
    return formula;
}

}  // namespace torvane::suite
