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
    // Most texts hold nothing to undo.
    if (raw.find_first_of(attribute ? "&\r\t\n" : "&\r") == std::string_view::npos) return std::string(raw);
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

XmlScanner::XmlScanner(Source source, std::string part) : source_(std::move(source)), part_(std::move(part)) {}

void XmlScanner::Refuse(std::string_view what) const {
    RefuseContent(part_ + ": " + std::string(what) + " at byte " + std::to_string(consumed_ + begin_));
}

bool XmlScanner::More() {
    if (ended_) return false;
    // What the token at hand and a kept element need stays; the rest goes, so that the buffer holds
    // little more than the largest token.
    const size_t keep = std::min(begin_, kept_);
    if (keep > 0) {
        buffer_.erase(0, keep);
        size_ -= keep;
        at_ -= keep;
        begin_ -= keep;
        if (kept_ != std::string::npos) kept_ -= keep;
        consumed_ += keep;
    }
    constexpr size_t kPiece = 256u << 10;
    if (buffer_.size() < size_ + kPiece) buffer_.resize(size_ + kPiece);
    const size_t read = source_(buffer_.data() + size_, buffer_.size() - size_);
    if (read == 0) {
        ended_ = true;
        return false;
    }
    size_ += read;
    return true;
}

char XmlScanner::AtAfterMore(size_t offset) {
    while (begin_ + offset >= size_)
        if (!More()) return '\0';
    return buffer_[begin_ + offset];
}

size_t XmlScanner::Find(size_t offset, std::string_view what) {
    for (;;) {
        const std::string_view data = std::string_view(buffer_).substr(0, size_);
        const size_t found = data.find(what, begin_ + offset);
        if (found != std::string_view::npos) return found - begin_;
        // The next search starts where a match cut by the end of the buffer could begin.
        offset = std::max(offset, size_ - begin_ >= what.size() ? size_ - begin_ - what.size() + 1 : offset);
        if (!More()) return std::string_view::npos;
    }
}

std::string_view XmlScanner::Attribute(std::string_view name) const {
    for (const auto& [attribute, value] : attributes_)
        if (attribute == name) return value;
    return {};
}

XmlScanner::Token XmlScanner::Next() {
    for (;;) {
        begin_ = at_;
        const char first = At(0);
        if (consumed_ + begin_ == 0) {
            // A byte order mark may begin the part; one of UTF-16 says that the part is not in UTF-8.
            if (first == '\xEF' && At(1) == '\xBB' && At(2) == '\xBF') {
                at_ = 3;
                continue;
            }
            if ((first == '\xFF' && At(1) == '\xFE') || (first == '\xFE' && At(1) == '\xFF'))
                Refuse("a part in UTF-16, which the reader does not take");
        }
        if (first == '\0') {
            if (begin_ < size_) Refuse("a NUL character");
            if (depth_ > 0) Refuse("the part ends within an element");
            return Token::End;
        }
        if (first != '<') {
            size_t end = Find(0, "<");
            if (end == std::string_view::npos) end = size_ - begin_;
            at_ = begin_ + end;
            text_ = std::string_view(buffer_).substr(begin_, end);
            cdata_ = false;
            if (depth_ == 0) {
                // Between the declaration and the root there may be nothing but blanks.
                for (char c : text_)
                    if (!IsSpace(c)) Refuse("text outside the root element");
                continue;
            }
            return Token::Text;
        }
        const char second = At(1);
        if (second == '!' && At(2) == '-' && At(3) == '-') {
            const size_t end = Find(4, "-->");
            if (end == std::string_view::npos) Refuse("an unterminated comment");
            at_ = begin_ + end + 3;
            continue;
        }
        if (second == '!' && At(2) == '[' && At(3) == 'C' && At(4) == 'D' && At(5) == 'A' && At(6) == 'T' &&
            At(7) == 'A' && At(8) == '[') {
            const size_t end = Find(9, "]]>");
            if (end == std::string_view::npos) Refuse("an unterminated CDATA section");
            text_ = std::string_view(buffer_).substr(begin_ + 9, end - 9);
            at_ = begin_ + end + 3;
            cdata_ = true;
            if (depth_ == 0) Refuse("text outside the root element");
            return Token::Text;
        }
        if (second == '?' || second == '!') {
            // The declaration, processing instructions and a document type, which the parts of a package have no use for.
            const size_t end = Find(2, ">");
            if (end == std::string_view::npos) Refuse("an unterminated declaration");
            at_ = begin_ + end + 1;
            continue;
        }
        if (second == '/') {
            size_t at = 2;
            while (At(at) != '\0' && !IsNameEnd(At(at))) ++at;
            const size_t nameEnd = at;
            while (IsSpace(At(at))) ++at;
            if (At(at) != '>') Refuse("an unterminated end tag");
            name_ = std::string_view(buffer_).substr(begin_ + 2, nameEnd - 2);
            if (depth_ == 0 || open_[depth_ - 1] != name_) Refuse("an end tag that closes no open element");
            --depth_;
            at_ = begin_ + at + 1;
            return Token::EndTag;
        }
        size_t at = 1;
        while (At(at) != '\0' && !IsNameEnd(At(at))) ++at;
        const size_t nameEnd = at;
        if (nameEnd == 1) Refuse("a tag without a name");
        attributeSpans_.clear();
        for (;;) {
            while (IsSpace(At(at))) ++at;
            const char c = At(at);
            if (c == '\0') Refuse("an unterminated start tag");
            if (c == '>') {
                selfClosing_ = false;
                ++at;
                break;
            }
            if (c == '/') {
                if (At(at + 1) != '>') Refuse("a malformed start tag");
                selfClosing_ = true;
                at += 2;
                break;
            }
            const size_t nameBegin = at;
            while (At(at) != '\0' && !IsNameEnd(At(at))) ++at;
            const size_t attributeEnd = at;
            while (IsSpace(At(at))) ++at;
            if (attributeEnd == nameBegin || At(at) != '=') Refuse("an attribute without a value");
            ++at;
            while (IsSpace(At(at))) ++at;
            const char quote = At(at);
            if (quote != '"' && quote != '\'') Refuse("an attribute value without quotes");
            const size_t valueBegin = at + 1;
            const size_t end = Find(valueBegin, std::string_view(&quote, 1));
            if (end == std::string_view::npos) Refuse("an unterminated attribute value");
            attributeSpans_.emplace_back(nameBegin, attributeEnd);
            attributeSpans_.emplace_back(valueBegin, end);
            at = end + 1;
        }
        // The tag is whole in the buffer now, which no more reading moves until the next token.
        const std::string_view tag = std::string_view(buffer_).substr(begin_, at);
        name_ = tag.substr(1, nameEnd - 1);
        attributes_.clear();
        for (size_t i = 0; i < attributeSpans_.size(); i += 2) {
            const std::string_view value =
                tag.substr(attributeSpans_[i + 1].first, attributeSpans_[i + 1].second - attributeSpans_[i + 1].first);
            if (value.find('<') != std::string_view::npos) Refuse("a < in an attribute value");
            attributes_.emplace_back(tag.substr(attributeSpans_[i].first, attributeSpans_[i].second - attributeSpans_[i].first),
                                     value);
        }
        at_ = begin_ + at;
        if (!selfClosing_) {
            if (depth_ == kMaxDepth) Refuse("elements nested deeper than " + std::to_string(kMaxDepth));
            if (open_.size() == depth_) open_.emplace_back();
            open_[depth_++].assign(name_);
        }
        return Token::StartTag;
    }
}

void XmlScanner::SkipElement() {
    if (selfClosing_) return;
    const size_t depth = depth_;
    while (depth_ >= depth) {
        if (Next() == Token::End) Refuse("the part ends within an element");
    }
}

std::string XmlScanner::ElementXml() {
    kept_ = begin_;
    SkipElement();
    std::string xml = buffer_.substr(kept_, at_ - kept_);
    kept_ = std::string::npos;
    return xml;
}

std::string XmlScanner::ElementText() {
    std::string text;
    if (selfClosing_) return text;
    const size_t depth = depth_;
    while (depth_ >= depth) {
        const Token token = Next();
        if (token == Token::End) Refuse("the part ends within an element");
        if (token == Token::Text && depth_ == depth) text += cdata_ ? std::string(text_) : Decoded(text_);
        else if (token == Token::StartTag) SkipElement();
    }
    return text;
}

}  // namespace torvane::suite::ooxml
