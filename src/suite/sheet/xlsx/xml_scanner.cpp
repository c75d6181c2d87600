#include "suite/sheet/xlsx/xml_scanner.h"

#include <charconv>
#include <cstdint>

#include "suite/sheet/xlsx/package.h"

namespace torvane::suite::ooxml {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameEnd(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; }

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The escape at the start of raw (after its &), into out; its length, 0 when it is none that XML knows.
size_t DecodeEscape(std::string_view raw, std::string& out) {
    const size_t end = raw.find(';');
    if (end == std::string_view::npos || end > 10) return 0;
    const std::string_view name = raw.substr(0, end);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (error != std::errc() || ptr != digits.data() + digits.size() || code == 0 || code > 0x10FFFF) return 0;
        AppendUtf8(out, code);
    } else {
        return 0;
    }
    return end + 1;
}

}  // namespace

std::string Decoded(std::string_view raw, bool attribute) {
    std::string out;
    out.reserve(raw.size());
    for (size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '&') {
            if (const size_t length = DecodeEscape(raw.substr(at + 1), out)) {
                at += length;
                continue;
            }
            out += c;
        } else if (c == '\r') {
            out += attribute ? ' ' : '\n';
            if (at + 1 < raw.size() && raw[at + 1] == '\n') ++at;
        } else if (attribute && (c == '\t' || c == '\n')) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

void XmlScanner::Refuse(std::string_view what) const {
    RefuseContent(part_ + ": " + std::string(what) + " at byte " + std::to_string(begin_));
}

std::string_view XmlScanner::Attribute(std::string_view name) const {
    for (const auto& [attribute, value] : attributes_)
        if (attribute == name) return value;
    return {};
}

XmlScanner::Token XmlScanner::Next() {
    for (;;) {
        begin_ = at_;
        if (at_ >= xml_.size()) {
            if (!open_.empty()) Refuse("the part ends within an element");
            return Token::End;
        }
        if (xml_[at_] != '<') {
            const size_t end = xml_.find('<', at_);
            text_ = xml_.substr(at_, (end == std::string_view::npos ? xml_.size() : end) - at_);
            at_ += text_.size();
            cdata_ = false;
            if (open_.empty()) {
                // Between the declaration and the root there may be nothing but blanks.
                for (char c : text_)
                    if (!IsSpace(c)) Refuse("text outside the root element");
                continue;
            }
            return Token::Text;
        }
        const std::string_view rest = xml_.substr(at_);
        if (rest.starts_with("<!--")) {
            const size_t end = rest.find("-->");
            if (end == std::string_view::npos) Refuse("an unterminated comment");
            at_ += end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const size_t end = rest.find("]]>");
            if (end == std::string_view::npos) Refuse("an unterminated CDATA section");
            text_ = rest.substr(9, end - 9);
            at_ += end + 3;
            cdata_ = true;
            if (open_.empty()) Refuse("text outside the root element");
            return Token::Text;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // The declaration, processing instructions and a document type, which the parts of a package have no use for.
            const size_t end = rest.find('>');
            if (end == std::string_view::npos) Refuse("an unterminated declaration");
            at_ += end + 1;
            continue;
        }
        if (rest.starts_with("</")) {
            size_t at = 2;
            while (at < rest.size() && !IsNameEnd(rest[at])) ++at;
            name_ = rest.substr(2, at - 2);
            while (at < rest.size() && IsSpace(rest[at])) ++at;
            if (at >= rest.size() || rest[at] != '>') Refuse("an unterminated end tag");
            if (open_.empty() || open_.back() != name_) Refuse("an end tag that closes no open element");
            open_.pop_back();
            at_ += at + 1;
            return Token::EndTag;
        }
        size_t at = 1;
        while (at < rest.size() && !IsNameEnd(rest[at])) ++at;
        name_ = rest.substr(1, at - 1);
        if (name_.empty()) Refuse("a tag without a name");
        attributes_.clear();
        for (;;) {
            while (at < rest.size() && IsSpace(rest[at])) ++at;
            if (at >= rest.size()) Refuse("an unterminated start tag");
            if (rest[at] == '>') {
                selfClosing_ = false;
                ++at;
                break;
            }
            if (rest[at] == '/') {
                if (at + 1 >= rest.size() || rest[at + 1] != '>') Refuse("a malformed start tag");
                selfClosing_ = true;
                at += 2;
                break;
            }
            const size_t nameBegin = at;
            while (at < rest.size() && !IsNameEnd(rest[at])) ++at;
            const std::string_view attribute = rest.substr(nameBegin, at - nameBegin);
            while (at < rest.size() && IsSpace(rest[at])) ++at;
            if (attribute.empty() || at >= rest.size() || rest[at] != '=') Refuse("an attribute without a value");
            ++at;
            while (at < rest.size() && IsSpace(rest[at])) ++at;
            if (at >= rest.size() || (rest[at] != '"' && rest[at] != '\'')) Refuse("an attribute value without quotes");
            const char quote = rest[at];
            const size_t end = rest.find(quote, at + 1);
            if (end == std::string_view::npos) Refuse("an unterminated attribute value");
            const std::string_view value = rest.substr(at + 1, end - at - 1);
            if (value.find('<') != std::string_view::npos) Refuse("a < in an attribute value");
            attributes_.emplace_back(attribute, value);
            at = end + 1;
        }
        at_ += at;
        if (!selfClosing_) open_.push_back(name_);
        return Token::StartTag;
    }
}

void XmlScanner::SkipElement() {
    if (selfClosing_) return;
    const size_t depth = open_.size();
    while (open_.size() >= depth) {
        if (Next() == Token::End) Refuse("the part ends within an element");
    }
}

std::string XmlScanner::ElementText() {
    std::string text;
    if (selfClosing_) return text;
    const size_t depth = open_.size();
    while (open_.size() >= depth) {
        const Token token = Next();
        if (token == Token::End) Refuse("the part ends within an element");
        if (token == Token::Text && open_.size() == depth) text += cdata_ ? std::string(text_) : Decoded(text_);
        else if (token == Token::StartTag) SkipElement();
    }
    return text;
}

}  // namespace torvane::suite::ooxml
