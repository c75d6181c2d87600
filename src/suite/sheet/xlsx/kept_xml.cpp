#include "suite/sheet/xlsx/kept_xml.h"

#include <algorithm>

#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/record_xml.h"

namespace torvane::suite::ooxml {
namespace {

struct StringSink : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The writers declare the relationships' namespace themselves, as r.
bool IsKeptRootAttribute(std::string_view name) {
    return (name.starts_with("xmlns:") && name != "xmlns:r") || LocalName(name.data()) == "Ignorable";
}

}  // namespace

std::string ElementXml(pugi::xml_node node) {
    StringSink sink;
    node.print(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (!IsValidUtf8(sink.out)) sink.out.clear();
    return std::move(sink.out);
}

int32_t RankOf(std::span<const std::string_view> order, std::string_view localName) {
    const auto found = std::find(order.begin(), order.end(), localName);
    return found == order.end() ? -1 : static_cast<int32_t>(found - order.begin());
}

KeptXml KeepUnmodelled(pugi::xml_node root, std::span<const std::string_view> order,
                       std::span<const std::string_view> modelled) {
    KeptXml kept;
    for (pugi::xml_attribute attribute : root.attributes())
        if (IsKeptRootAttribute(attribute.name())) kept.rootAttributes.emplace_back(attribute.name(), attribute.value());
    int32_t rank = 0;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view local = LocalName(child.name());
        rank = std::max(rank, RankOf(order, local));
        if (std::find(modelled.begin(), modelled.end(), local) != modelled.end()) continue;
        std::string xml = ElementXml(child);
        if (!xml.empty()) kept.elements.push_back({rank, std::move(xml)});
    }
    // Elements out of the schema's order are put in it, the others keeping theirs among equals.
    std::stable_sort(kept.elements.begin(), kept.elements.end(),
                     [](const KeptElement& a, const KeptElement& b) { return a.rank < b.rank; });
    return kept;
}

void WriteRootAttributes(XmlWriter& xml, const KeptXml& kept, std::initializer_list<std::string_view> written) {
    for (const auto& [name, value] : kept.rootAttributes)
        if (std::find(written.begin(), written.end(), name) == written.end()) xml.Attribute(name, value);
}

void KeptElementWriter::Before(int32_t rank) {
    for (; next_ < kept_.elements.size() && kept_.elements[next_].rank < rank; ++next_)
        xml_.Raw(kept_.elements[next_].xml);
}

}  // namespace torvane::suite::ooxml
