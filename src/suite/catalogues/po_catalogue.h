// A gettext catalogue (.po) read into memory: msgid to msgstr, with the C escapes and the continued lines of
// the format. Entries marked fuzzy, entries without a translation and the header are left out, as gettext
// does; an entry with a context is kept under context, U+0004 and msgid.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace torvane::suite {

class PoCatalogue {
public:
    // Fails with the source name and the line where the text is no catalogue.
    [[nodiscard]] static PoCatalogue Parse(std::string_view text, std::string_view sourceName);
    [[nodiscard]] static PoCatalogue Load(const std::filesystem::path& path);

    // The translation, or nothing.
    [[nodiscard]] const std::string* Find(std::string_view msgid) const;
    [[nodiscard]] size_t Size() const { return entries_.size(); }
    [[nodiscard]] const std::unordered_map<std::string, std::string>& Entries() const { return entries_; }

private:
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace torvane::suite
