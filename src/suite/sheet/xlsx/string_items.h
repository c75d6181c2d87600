// Texts as the current form writes them in shared strings, inline strings and comments: a plain <t>, or
// runs (<r>) each with its font (<rPr>) and its <t>. Phonetic guides (<rPh>) are no part of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "suite/sheet/model/rich_text.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {

struct StringItem {
    std::string text;
    RichText runs;  // empty for a plain text
};

// The text of an <si>, <is> or comment <text>: its own <t> and its runs in order. Empty when a text is no
// UTF-8, which the model does not take.
[[nodiscard]] std::optional<StringItem> ReadStringItem(pugi::xml_node item);
// Whether the text begins or ends with a blank, which an element keeps only when it says xml:space="preserve".
[[nodiscard]] bool HasOuterBlank(std::string_view text);
// Writes the text, or its runs when it has them, into the element opened last.
void WriteStringItem(XmlWriter& xml, std::string_view text, const RichText* runs);

}  // namespace torvane::suite::ooxml
