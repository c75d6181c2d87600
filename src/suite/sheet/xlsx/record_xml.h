// The walkers that read and write the document model's records (record_fields.h) as elements of the
// current workbook form. Reading compares names without their namespace prefix, as elements and
// attributes come with whatever prefixes their writer chose, takes texts only when they are UTF-8 and
// numbers only when they are numbers, and leaves a field that the content does not give as it is.
// Writing leaves out what is absent, so that a record comes back as it was read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "suite/sheet/model/record_fields.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {

// The name without its namespace prefix.
[[nodiscard]] std::string_view LocalName(const char* name);
// The first child element of that local name; null when there is none.
[[nodiscard]] pugi::xml_node Child(pugi::xml_node node, std::string_view local);
// The attribute of that name; for a prefixed name ("r:id"), an attribute of that local name with any prefix.
[[nodiscard]] pugi::xml_attribute AttributeOf(pugi::xml_node node, std::string_view name);

template <class Visit>
void ForEachChild(pugi::xml_node node, std::string_view local, Visit&& visit) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) visit(child);
}

// The text of the node with the _xHHHH_ escapes of the current form undone; empty when it is no UTF-8.
[[nodiscard]] std::string TextOf(std::string_view raw);

// The relationship ids of the part being read, with their targets.
using RelationshipTargets = std::map<std::string, std::string, std::less<>>;

class XmlIn {
public:
    XmlIn(pugi::xml_node node, const RelationshipTargets* targets = nullptr) : node_(node), targets_(targets) {}

    static bool Since(uint16_t) { return true; }
    // A child element kept as its XML, as it stands.
    void KeptElement(const char* name, std::string& field);

    void Attribute(const char* name, std::string& field);
    void Attribute(const char* name, std::optional<bool>& field);
    void Attribute(const char* name, std::optional<int32_t>& field);
    void Attribute(const char* name, std::optional<double>& field);
    void Attribute(const char* name, int32_t& field);
    template <class T>
    void Value(const char* name, T& field) {
        if (auto child = Child(node_, name)) XmlIn(child, targets_).Attribute("val", field);
    }
    void Value(const char* name, std::optional<bool>& field, bool whenBare);
    void Value(const char* name, std::string& field, const char* whenBare);
    void TextElement(const char* name, std::string& field);
    void Texts(const char* name, std::vector<std::string>& list);
    void ExternalTarget(std::string& field);

    template <class R>
    void Record(const char* name, R& record) {
        if (auto child = Child(node_, name)) {
            XmlIn in(child, targets_);
            Fields(in, record);
        }
    }
    template <class R>
    void Record(const char* name, std::optional<R>& record) {
        if (auto child = Child(node_, name)) {
            XmlIn in(child, targets_);
            Fields(in, record.emplace());
        }
    }
    template <class R>
    void Records(const char* name, std::vector<R>& list) {
        ForEachChild(node_, name, [&](pugi::xml_node child) {
            XmlIn in(child, targets_);
            Fields(in, list.emplace_back());
        });
    }
    template <class R>
    void CountedRecords(const char* name, std::vector<R>& list) {
        Records(name, list);
    }

private:
    pugi::xml_node node_;
    const RelationshipTargets* targets_;
};

// Adds a relationship to an outside address for the part being written and gives its id.
using AddExternalRelationship = std::function<std::string(const std::string& target)>;

class XmlOut {
public:
    explicit XmlOut(XmlWriter& xml, AddExternalRelationship* external = nullptr) : xml_(xml), external_(external) {}

    static bool Since(uint16_t) { return true; }
    void KeptElement(const char*, const std::string& field) {
        if (!field.empty()) xml_.Raw(field);
    }

    void Attribute(const char* name, const std::string& field);
    void Attribute(const char* name, const std::optional<bool>& field);
    void Attribute(const char* name, const std::optional<int32_t>& field);
    void Attribute(const char* name, const std::optional<double>& field);
    void Attribute(const char* name, int32_t field);
    template <class T>
    void Value(const char* name, const T& field) {
        if (field == T{}) return;
        xml_.Open(name);
        Attribute("val", field);
        xml_.Close();
    }
    void Value(const char* name, const std::optional<bool>& field, bool whenBare);
    void Value(const char* name, const std::string& field, const char* whenBare);
    void TextElement(const char* name, const std::string& field);
    void Texts(const char* name, const std::vector<std::string>& list);
    void ExternalTarget(const std::string& field);

    template <class R>
    void Record(const char* name, const R& record) {
        if (!(record == R{})) Element(name, record);
    }
    template <class R>
    void Record(const char* name, const std::optional<R>& record) {
        if (record) Element(name, *record);
    }
    template <class R>
    void Records(const char* name, const std::vector<R>& list) {
        for (const R& record : list) Element(name, record);
    }
    template <class R>
    void CountedRecords(const char* name, const std::vector<R>& list) {
        xml_.Attribute("count", static_cast<long long>(list.size()));
        Records(name, list);
    }

    // The record's fields into the element opened last.
    template <class R>
    void Fill(const R& record) {
        // The field lists take their records by reference for reading and writing alike; writing only
        // reads them.
        Fields(*this, const_cast<R&>(record));
    }
    // The record as an element of its own.
    template <class R>
    void Element(const char* name, const R& record) {
        xml_.Open(name);
        Fill(record);
        xml_.Close();
    }

private:
    XmlWriter& xml_;
    AddExternalRelationship* external_;
};

// Reads a record's fields from the node.
template <class R>
void ReadRecord(pugi::xml_node node, R& record, const RelationshipTargets* targets = nullptr) {
    XmlIn in(node, targets);
    Fields(in, record);
}

}  // namespace torvane::suite::ooxml
