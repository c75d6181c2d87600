/*
 * Builds XML as one growing string, without a tree. Open puts the name on a stack and leaves the
 * start tag unfinished, so that attributes can still be added; the next Text, Raw or nested Open
 * finishes it, and Close takes the name off again. Attributes must therefore follow their Open
 * directly. Finish closes what is open and moves the text out, after which the writer is spent.
 */
#include "suite/sheet/xlsx/xml_writer.h"

#include <array>
#include <charconv>

namespace torvane::suite::ooxml {
namespace {

// The characters that XML gives a meaning, in texts (1) and in attributes as well (2); a line break or tab
// in an attribute would come back as a blank.
constexpr std::array<uint8_t, 256> kEscaped = [] {
    std::array<uint8_t, 256> table{};
    // A carriage return is escaped in texts too, since an XML parser would turn a bare one into a
    // line feed.
    table['&'] = table['<'] = table['>'] = table['\r'] = 1;
    table['"'] = table['\n'] = table['\t'] = 2;
    return table;
}();

const char* Entity(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\n': return "&#10;";
        case '\t': return "&#9;";
        // Stands for the carriage return, the one marked character left; another character added
        // to the table needs a case of its own here.
        default: return "&#13;";
    }
}

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    const uint8_t level = inAttribute ? 2 : 1;
    size_t plain = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const uint8_t kind = kEscaped[static_cast<unsigned char>(text[at])];
        // In a text the level is 1, so a quote (2) passes unchanged; in an attribute it is
        // escaped.
        if (kind == 0 || kind > level) continue;
        // Copies the plain stretch before the character in one go: "a<b" is put together from "a",
        // "&lt;" and "b".
        out.append(text.substr(plain, at - plain)).append(Entity(text[at]));
        plain = at + 1;
    }
    out.append(text.substr(plain));
}

}  // namespace

std::string EscapeXml(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, true);
    return out;
}

XmlWriter::XmlWriter(std::string_view root, std::string_view ns) {
    out_ = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    Open(root);
    if (!ns.empty()) Attribute("xmlns", ns);
}

void XmlWriter::EndStartTag() {
    if (startTagOpen_) {
        out_ += '>';
        startTagOpen_ = false;
    }
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_.append(name).append("=\"");
    AppendEscaped(out_, value, true);
    out_ += '"';
}

void XmlWriter::Attribute(std::string_view name, long long value) {
    // Room enough for the longest 64-bit value, 20 characters with its sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    PlainAttribute(name, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void XmlWriter::PlainAttribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_.append(name).append("=\"").append(value);
    out_ += '"';
}

void XmlWriter::Open(std::string_view name) {
    EndStartTag();
    out_ += '<';
    out_.append(name);
    open_.emplace_back(name);
    startTagOpen_ = true;
}

void XmlWriter::Close() {
    // A start tag still unfinished means nothing was written inside. Even an empty Text finishes
    // it and leads to a separate end tag.
    if (startTagOpen_) {
        out_ += "/>";
        startTagOpen_ = false;
    } else {
        out_.append("</").append(open_.back()).append(">");
    }
    open_.pop_back();
}

void XmlWriter::Text(std::string_view text) {
    EndStartTag();
    AppendEscaped(out_, text, false);
}

void XmlWriter::Raw(std::string_view xml) {
    EndStartTag();
    out_.append(xml);
}

void XmlWriter::Empty(std::string_view name, const std::vector<std::pair<std::string_view, std::string>>& attributes) {
    Open(name);
    for (const auto& [attribute, value] : attributes) Attribute(attribute, value);
    Close();
}

std::string XmlWriter::Finish() {
    while (!open_.empty()) Close();
    return std::move(out_);
}

}  // namespace torvane::suite::ooxml
