#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {
namespace {

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    size_t plain = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;"
                           : inAttribute && c == '"' ? "&quot;"
                           // A line break or tab in an attribute would come back as a blank.
                           : inAttribute && c == '\n' ? "&#10;" : inAttribute && c == '\t' ? "&#9;"
                           : c == '\r' ? "&#13;" : nullptr;
        if (!entity) continue;
        out.append(text.substr(plain, at - plain)).append(entity);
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

void XmlWriter::Attribute(std::string_view name, long long value) { Attribute(name, std::to_string(value)); }

void XmlWriter::Open(std::string_view name) {
    EndStartTag();
    out_ += '<';
    out_.append(name);
    open_.emplace_back(name);
    startTagOpen_ = true;
}

void XmlWriter::Close() {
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
