#include "suite/sheet/xlsx/comments_part.h"

#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/string_items.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {
namespace {

struct Note {
    bool visible = false;
    std::string anchor;
};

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
        note.visible = static_cast<bool>(Child(data, "Visible"));
        note.anchor = TextOf(Child(data, "Anchor").text().get());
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
        vml += fmt::format(
            R"(<v:shape id="_x0000_s{}" type="#_x0000_t202" style="position:absolute;margin-left:59.25pt;)"
            R"(margin-top:1.5pt;width:108pt;height:59.25pt;z-index:{};visibility:{}" fillcolor="#ffffe1" )"
            R"(o:insetmode="auto"><v:fill color2="#ffffe1"/><v:shadow on="t" color="black" obscured="t"/>)"
            R"(<v:path o:connecttype="none"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"/>)"
            R"(</v:textbox><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/>)"
            R"(<x:Anchor>{}</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>{}</x:Row><x:Column>{}</x:Column>{})"
            R"(</x:ClientData></v:shape>)",
            drawingNumber * 1024 + shape, shape, comment.visible ? "visible" : "hidden", EscapeXml(anchor), ref.row - 1,
            ref.column - 1, comment.visible ? "<x:Visible/>" : "");
    }
    vml += "</xml>";
    return vml;
}

}  // namespace torvane::suite::ooxml
