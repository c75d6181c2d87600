#include "suite/catalogues/po_catalogue.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

enum class Keyword { None, Context, Id, IdPlural, Str };

struct Entry {
    std::string context, id, str;
    bool hasContext = false, hasId = false, hasStr = false, fuzzy = false, plural = false;
};

class PoReader {
public:
    PoReader(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    std::unordered_map<std::string, std::string> Read() {
        // catalogue := { comment | blank | entry }
        // entry     := [msgctxt string+] msgid string+ [msgid_plural string+] (msgstr | msgstr[n]) string+ ...
        // string    := '"' { char | escape } '"'   (a line of strings alone continues the field before it)
        size_t start = 0;
        while (start <= text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            ++line_;
            ReadLine(Trimmed(text_.substr(start, end - start)));
            start = end + 1;
        }
        Finish();
        return std::move(entries_);
    }

private:
    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    }

    void ReadLine(std::string_view line) {
        if (line.empty()) return;
        if (line.front() == '#') {
            // A flag comment before an entry belongs to the next entry.
            if (line.starts_with("#,")) {
                if (current_.hasStr) Finish();
                if (line.find("fuzzy") != std::string_view::npos) current_.fuzzy = true;
            }
            return;
        }
        if (line.front() == '"') {
            if (keyword_ == Keyword::None) Fail("a string that continues no field");
            Append(ReadString(line));
            return;
        }
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos) Fail(fmt::format("\"{}\" has no string", line));
        const std::string_view word = line.substr(0, blank);
        const std::string_view rest = Trimmed(line.substr(blank));
        if (word == "msgctxt") {
            if (current_.hasId || current_.hasContext) Finish();
            current_.hasContext = true;
            keyword_ = Keyword::Context;
        } else if (word == "msgid") {
            if (current_.hasStr) Finish();
            if (current_.hasId) Fail("msgid without a msgstr before it");
            current_.hasId = true;
            keyword_ = Keyword::Id;
        } else if (word == "msgid_plural") {
            if (!current_.hasId) Fail("msgid_plural without a msgid");
            current_.plural = true;
            keyword_ = Keyword::IdPlural;
        } else if (word == "msgstr" || word.starts_with("msgstr[")) {
            if (!current_.hasId) Fail("msgstr without a msgid");
            // Of plural forms only the first is kept: the texts here have no plural forms.
            keyword_ = (word == "msgstr" || word == "msgstr[0]") ? Keyword::Str : Keyword::IdPlural;
            if (keyword_ == Keyword::Str) current_.hasStr = true;
        } else {
            Fail(fmt::format("unknown keyword \"{}\"", word));
        }
        Append(ReadString(rest));
    }

    void Append(const std::string& piece) {
        switch (keyword_) {
            case Keyword::Context: current_.context += piece; break;
            case Keyword::Id: current_.id += piece; break;
            case Keyword::Str: current_.str += piece; break;
            case Keyword::IdPlural:
            case Keyword::None: break;
        }
    }

    void Finish() {
        if (current_.hasId && !current_.hasStr) Fail("msgid without a msgstr");
        if (current_.hasStr && !current_.fuzzy && !current_.id.empty() && !current_.str.empty()) {
            std::string key = current_.hasContext ? current_.context + '\x04' + current_.id : current_.id;
            entries_[std::move(key)] = current_.str;
        }
        current_ = Entry{};
        keyword_ = Keyword::None;
    }

    std::string ReadString(std::string_view s) {
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') Fail("expected a string between double quotes");
        std::string out;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') Fail("a double quote inside a string must be written \\\"");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i + 2 >= s.size()) Fail("a string ends in a backslash");
            const char e = s[++i];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                case '?': out += '?'; break;
                case 'x': {
                    int value = 0, digits = 0;
                    while (i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) && digits < 2) {
                        const char h = s[++i];
                        value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                        ++digits;
                    }
                    if (digits == 0) Fail("\\x without hexadecimal digits");
                    out += static_cast<char>(value);
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int value = e - '0', digits = 1;
                        while (i + 2 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && digits < 3)
                            value = value * 8 + (s[++i] - '0'), ++digits;
                        out += static_cast<char>(value);
                        break;
                    }
                    Fail(fmt::format("unknown escape \\{}", e));
            }
        }
        return out;
    }

    [[noreturn]] void Fail(std::string_view why) const {
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("{}, line {}: {}", source_, line_, why));
    }

    std::string_view text_;
    std::string_view source_;
    size_t line_ = 0;
    Entry current_;
    Keyword keyword_ = Keyword::None;
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace

PoCatalogue PoCatalogue::Parse(std::string_view text, std::string_view sourceName) {
    PoCatalogue catalogue;
    catalogue.entries_ = PoReader(text, sourceName).Read();
    return catalogue;
}

PoCatalogue PoCatalogue::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) RaiseSuiteError(suite_errc::kNotFound, fmt::format("cannot read the catalogue {}", path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

const std::string* PoCatalogue::Find(std::string_view msgid) const {
    auto it = entries_.find(std::string(msgid));
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace torvane::suite
