#include "suite/sheet/xlsx/string_items.h"

#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/record_xml.h"

namespace torvane::suite::ooxml {
bool HasOuterBlank(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

namespace {

void WriteT(XmlWriter& xml, std::string_view text) {
    xml.Open("t");
    // Texts keep their blanks at either end only when the element says so.
    if (HasOuterBlank(text)) xml.Attribute("xml:space", "preserve");
    xml.Text(EscapeOoxmlText(text));
    xml.Close();
}

}  // namespace

std::optional<StringItem> ReadStringItem(pugi::xml_node item) {
    StringItem result;
    bool valid = true;
    auto take = [&](pugi::xml_node t) {
        std::string text = UnescapeOoxmlText(t.text().get());
        valid = valid && IsValidUtf8(text);
        return text;
    };
    for (pugi::xml_node child : item.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view local = LocalName(child.name());
        if (local == "t") {
            result.runs.push_back({take(child), {}});
        } else if (local == "r") {
            TextRun run{take(Child(child, "t")), {}};
            if (auto properties = Child(child, "rPr")) {
                XmlIn in(properties);
                FontFields(in, run.font, "rFont");
            }
            result.runs.push_back(std::move(run));
        }
    }
    if (!valid) return std::nullopt;
    result.text = PlainText(result.runs);
    // One run without a font of its own is a plain text; its room goes too, as a workbook may hold many such.
    if (result.runs.size() <= 1 && (result.runs.empty() || result.runs.front().font == Font{})) result.runs = RichText{};
    return result;
}

void WriteStringItem(XmlWriter& xml, std::string_view text, const RichText* runs) {
    if (!runs || runs->empty()) return WriteT(xml, text);
    XmlOut out(xml);
    for (const TextRun& run : *runs) {
        xml.Open("r");
        if (!(run.font == Font{})) {
            xml.Open("rPr");
            FontFields(out, const_cast<Font&>(run.font), "rFont");
            xml.Close();
        }
        WriteT(xml, run.text);
        xml.Close();
    }
}

}  // namespace torvane::suite::ooxml
