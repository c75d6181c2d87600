#include "suite/sheet/xlsx/record_xml.h"

#include <cmath>

#include "suite/sheet/model/number_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_text.h"

namespace torvane::suite::ooxml {
namespace {

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

std::optional<int32_t> ParseInt(std::string_view text) {
    const auto number = ParseNumberText(text);
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(*number);
}

// Bytes that pass through the field lists are texts of the model; XML carries most control characters
// only in the escapes of the current form.
std::string Escaped(const std::string& text) { return EscapeOoxmlText(text); }

}  // namespace

std::string_view LocalName(const char* name) {
    std::string_view text(name);
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    return {};
}

pugi::xml_attribute AttributeOf(pugi::xml_node node, std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        for (pugi::xml_attribute attribute : node.attributes())
            if (name == attribute.name()) return attribute;
        return {};
    }
    const std::string_view local = name.substr(colon + 1);
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view attributeName = attribute.name();
        if (attributeName.find(':') != std::string_view::npos && LocalName(attribute.name()) == local &&
            !attributeName.starts_with("xmlns:"))
            return attribute;
    }
    return {};
}

std::string TextOf(std::string_view raw) {
    std::string text = UnescapeOoxmlText(raw);
    if (!IsValidUtf8(text)) text.clear();
    return text;
}

void XmlIn::Attribute(const char* name, std::string& field) {
    if (auto attribute = AttributeOf(node_, name)) field = TextOf(attribute.value());
}

void XmlIn::Attribute(const char* name, std::optional<bool>& field) {
    if (auto attribute = AttributeOf(node_, name))
        if (auto value = ParseBool(attribute.value())) field = value;
}

void XmlIn::Attribute(const char* name, std::optional<int32_t>& field) {
    if (auto attribute = AttributeOf(node_, name))
        if (auto value = ParseInt(attribute.value())) field = value;
}

void XmlIn::Attribute(const char* name, std::optional<double>& field) {
    if (auto attribute = AttributeOf(node_, name))
        if (auto value = ParseNumberText(attribute.value())) field = value;
}

void XmlIn::Attribute(const char* name, int32_t& field) {
    if (auto attribute = AttributeOf(node_, name))
        if (auto value = ParseInt(attribute.value())) field = *value;
}

void XmlIn::Value(const char* name, std::optional<bool>& field, bool whenBare) {
    auto child = Child(node_, name);
    if (!child) return;
    if (AttributeOf(child, "val")) XmlIn(child).Attribute("val", field);
    else field = whenBare;
}

void XmlIn::Value(const char* name, std::string& field, const char* whenBare) {
    auto child = Child(node_, name);
    if (!child) return;
    if (AttributeOf(child, "val")) XmlIn(child).Attribute("val", field);
    else field = whenBare;
}

void XmlIn::TextElement(const char* name, std::string& field) {
    if (auto child = Child(node_, name)) field = TextOf(child.text().get());
}

void XmlIn::KeptElement(const char* name, std::string& field) {
    if (auto child = Child(node_, name)) field = ElementXml(child);
}

void XmlIn::Texts(const char* name, std::vector<std::string>& list) {
    ForEachChild(node_, name, [&](pugi::xml_node child) { list.push_back(TextOf(child.text().get())); });
}

void XmlIn::ExternalTarget(std::string& field) {
    if (!targets_) return;
    if (auto id = AttributeOf(node_, "r:id")) {
        auto target = targets_->find(std::string_view(id.value()));
        if (target != targets_->end()) field = target->second;
    }
}

void XmlOut::Attribute(const char* name, const std::string& field) {
    if (!field.empty()) xml_.Attribute(name, Escaped(field));
}

void XmlOut::Attribute(const char* name, const std::optional<bool>& field) {
    if (field) xml_.Attribute(name, *field ? "1" : "0");
}

void XmlOut::Attribute(const char* name, const std::optional<int32_t>& field) {
    if (field) xml_.Attribute(name, *field);
}

void XmlOut::Attribute(const char* name, const std::optional<double>& field) {
    if (field) xml_.Attribute(name, ShortestNumberText(*field));
}

void XmlOut::Attribute(const char* name, int32_t field) { xml_.Attribute(name, field); }

void XmlOut::Value(const char* name, const std::optional<bool>& field, bool whenBare) {
    if (!field) return;
    xml_.Open(name);
    if (*field != whenBare) Attribute("val", field);
    xml_.Close();
}

void XmlOut::Value(const char* name, const std::string& field, const char* whenBare) {
    if (field.empty()) return;
    xml_.Open(name);
    if (field != whenBare) Attribute("val", field);
    xml_.Close();
}

void XmlOut::TextElement(const char* name, const std::string& field) {
    if (field.empty()) return;
    xml_.Open(name);
    xml_.Text(Escaped(field));
    xml_.Close();
}

void XmlOut::Texts(const char* name, const std::vector<std::string>& list) {
    for (const std::string& text : list) {
        xml_.Open(name);
        xml_.Text(Escaped(text));
        xml_.Close();
    }
}

void XmlOut::ExternalTarget(const std::string& field) {
    if (!field.empty() && external_) xml_.Attribute("r:id", (*external_)(field));
}

}  // namespace torvane::suite::ooxml
