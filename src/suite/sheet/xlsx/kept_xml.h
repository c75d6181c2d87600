// Keeping the elements of a part that the model does not hold: reading notes each such element as XML
// with its rank in the part's schema, and writing puts each back between the elements that the model
// writes, where the schema wants it. An element that the schema does not know (markup compatibility,
// extensions of later versions) keeps its place after the element before it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "suite/sheet/model/kept_content.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {

// The element's XML as it stands (empty when it is no UTF-8, which no writer could give back).
[[nodiscard]] std::string ElementXml(pugi::xml_node node);

// The rank of the element in the order, -1 for one the order does not name.
[[nodiscard]] int32_t RankOf(std::span<const std::string_view> order, std::string_view localName);

// The root's namespace declarations and compatibility attributes, and every child element that the
// model does not hold (its local name is not in modelled).
[[nodiscard]] KeptXml KeepUnmodelled(pugi::xml_node root, std::span<const std::string_view> order,
                                     std::span<const std::string_view> modelled);

// The kept root attributes, but for those the writer gave already.
void WriteRootAttributes(XmlWriter& xml, const KeptXml& kept, std::initializer_list<std::string_view> written);

// Writes the kept elements back in rank order as the writer reaches each rank.
class KeptElementWriter {
public:
    KeptElementWriter(const KeptXml& kept, XmlWriter& xml) : kept_(kept), xml_(xml) {}
    // The kept elements ranked before this rank, which the writer is about to write.
    void Before(int32_t rank);
    void Rest() { Before(INT32_MAX); }

private:
    const KeptXml& kept_;
    XmlWriter& xml_;
    size_t next_ = 0;
};

}  // namespace torvane::suite::ooxml
