#include "suite/sheet/xlsx/comments_part.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/string_items.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {
namespace {

struct Note {
    bool visible = false;
    std::string anchor, style, fillColor, look;
};

// The declarations of the prefixes that the notes' drawing is written with; a look in other prefixes
// cannot be written back into it.
constexpr std::string_view kVmlPrefix = "v:";

// What the notes' drawing gives a new note, which reads back as no look of its own.
constexpr std::string_view kDefaultStyle = "position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt";
constexpr std::string_view kDefaultFillColor = "#ffffe1";
constexpr std::string_view kDefaultLook = R"(<v:fill color2="#ffffe1"/><v:shadow on="t" color="black" obscured="t"/>)";

bool IsDefaultStyle(std::string_view style) {
    if (!style.starts_with(kDefaultStyle)) return false;
    style.remove_prefix(kDefaultStyle.size());
    if (style.empty()) return true;
    if (!style.starts_with(";z-index:")) return false;
    style.remove_prefix(9);
    return !style.empty() && style.find_first_not_of("0123456789") == std::string_view::npos;
}

// The items of a shape's style ("position:absolute;width:108pt;visibility:visible") but its visibility,
// and whether that said visible.
std::string StyleWithoutVisibility(std::string_view style, bool& visible) {
    std::string kept;
    while (!style.empty()) {
        const size_t end = std::min(style.find(';'), style.size());
        const std::string_view item = style.substr(0, end);
        style.remove_prefix(std::min(end + 1, style.size()));
        const size_t colon = item.find(':');
        const std::string_view name = item.substr(0, colon);
        if (name == "visibility") {
            visible = colon != std::string_view::npos && item.substr(colon + 1) == "visible";
            continue;
        }
        if (item.empty()) continue;
        if (!kept.empty()) kept += ';';
        kept += item;
    }
    return kept;
}

// The notes of the drawing by the cell they belong to; rows and columns there count from 0.
std::map<CellRef, Note> NotesOf(pugi::xml_node root) {
    std::map<CellRef, Note> notes;
    ForEachChild(root, "shape", [&](pugi::xml_node shape) {
        const auto data = Child(shape, "ClientData");
        if (std::string_view(AttributeOf(data, "ObjectType").value()) != "Note") return;
        const long row = std::strtol(Child(data, "Row").text().get(), nullptr, 10);
        const long column = std::strtol(Child(data, "Column").text().get(), nullptr, 10);
        if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return;
        Note& note = notes[CellRef{static_cast<int32_t>(row + 1), static_cast<int32_t>(column + 1)}];
        bool shown = false;
        note.style = StyleWithoutVisibility(shape.attribute("style").value(), shown);
        if (!IsValidUtf8(note.style)) note.style.clear();
        // Either says that the note is always shown: programs write both, some only the style.
        note.visible = static_cast<bool>(Child(data, "Visible")) || shown;
        note.anchor = TextOf(Child(data, "Anchor").text().get());
        note.fillColor = shape.attribute("fillcolor").value();
        if (!IsValidUtf8(note.fillColor)) note.fillColor.clear();
        for (pugi::xml_node child : shape.children()) {
            const std::string_view name = child.name();
            const std::string_view local = LocalName(child.name());
            if (name.starts_with(kVmlPrefix) && (local == "fill" || local == "stroke" || local == "shadow"))
                note.look += ElementXml(child);
        }
    });
    return notes;
}

// Beside the cell, two columns wide and four rows high, as spreadsheet programs place a new note.
std::string DefaultAnchor(CellRef ref) {
    const int32_t column = ref.column - 1, row = ref.row - 1;
    return fmt::format("{}, 15, {}, 2, {}, 15, {}, 16", column + 1, row == 0 ? 0 : row - 1, column + 3, row + 3);
}

}  // namespace

std::map<CellRef, Comment> ReadComments(const pugi::xml_document& comments,
                                        const std::optional<pugi::xml_document>& drawing) {
    const auto root = Child(comments, "comments");
    std::vector<std::string> authors;
    ForEachChild(Child(root, "authors"), "author", [&](pugi::xml_node author) { authors.push_back(TextOf(author.text().get())); });
    const auto notes = drawing ? NotesOf(Child(*drawing, "xml")) : std::map<CellRef, Note>{};
    std::map<CellRef, Comment> found;
    ForEachChild(Child(root, "commentList"), "comment", [&](pugi::xml_node node) {
        const auto ref = CellRef::Parse(node.attribute("ref").value());
        const auto text = ReadStringItem(Child(node, "text"));
        if (!ref || !text) return;
        Comment comment;
        const auto author = node.attribute("authorId").as_ullong(~0ull);
        if (author < authors.size()) comment.author = authors[author];
        comment.text = text->runs.empty() ? RichText{{text->text, {}}} : text->runs;
        if (auto note = notes.find(*ref); note != notes.end()) {
            comment.visible = note->second.visible;
            // A box where a new note goes is no place of its own.
            comment.anchor = note->second.anchor == DefaultAnchor(*ref) ? std::string() : note->second.anchor;
            if (!IsDefaultStyle(note->second.style)) comment.shapeStyle = note->second.style;
            if (note->second.fillColor != kDefaultFillColor) comment.fillColor = note->second.fillColor;
            if (note->second.look != kDefaultLook) comment.shapeLook = note->second.look;
        }
        found.insert_or_assign(*ref, std::move(comment));
    });
    return found;
}

std::string CommentsXml(const std::map<CellRef, Comment>& comments) {
    std::vector<std::string> authors;
    auto authorId = [&](const std::string& author) {
        for (size_t id = 0; id < authors.size(); ++id)
            if (authors[id] == author) return id;
        authors.push_back(author);
        return authors.size() - 1;
    };
    for (const auto& [ref, comment] : comments) (void)authorId(comment.author);
    XmlWriter xml("comments", kMainNs);
    xml.Open("authors");
    for (const std::string& author : authors) {
        xml.Open("author");
        xml.Text(EscapeOoxmlText(author));
        xml.Close();
    }
    xml.Close();
    xml.Open("commentList");
    for (const auto& [ref, comment] : comments) {
        xml.Open("comment");
        xml.Attribute("ref", ref.Text());
        xml.Attribute("authorId", static_cast<long long>(authorId(comment.author)));
        xml.Open("text");
        const RichText& runs = comment.text;
        const bool plain = runs.size() == 1 && runs.front().font == Font{};
        WriteStringItem(xml, PlainText(runs), plain ? nullptr : &runs);
        xml.Close();
        xml.Close();
    }
    return xml.Finish();
}

std::string CommentsVml(const std::map<CellRef, Comment>& comments, int32_t drawingNumber) {
    std::string vml = fmt::format(
        R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" )"
        R"(xmlns:x="urn:schemas-microsoft-com:office:excel">)"
        R"(<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="{}"/></o:shapelayout>)"
        R"(<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">)"
        R"(<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>)",
        drawingNumber);
    int32_t shape = 0;
    for (const auto& [ref, comment] : comments) {
        ++shape;
        const std::string anchor = comment.anchor.empty() ? DefaultAnchor(ref) : comment.anchor;
        const std::string style =
            comment.shapeStyle.empty() ? fmt::format("{};z-index:{}", kDefaultStyle, shape) : comment.shapeStyle;
        vml += fmt::format(
            R"(<v:shape id="_x0000_s{}" type="#_x0000_t202" style="{};visibility:{}" fillcolor="{}" )"
            R"(o:insetmode="auto">{})"
            R"(<v:path o:connecttype="none"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"/>)"
            R"(</v:textbox><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/>)"
            R"(<x:Anchor>{}</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>{}</x:Row><x:Column>{}</x:Column>{})"
            R"(</x:ClientData></v:shape>)",
            drawingNumber * 1024 + shape, EscapeXml(style), comment.visible ? "visible" : "hidden",
            EscapeXml(comment.fillColor.empty() ? kDefaultFillColor : comment.fillColor),
            comment.shapeLook.empty() ? kDefaultLook : comment.shapeLook,
            EscapeXml(anchor), ref.row - 1,
            ref.column - 1, comment.visible ? "<x:Visible/>" : "");
    }
    vml += "</xml>";
    return vml;
}

}  // namespace torvane::suite::ooxml
