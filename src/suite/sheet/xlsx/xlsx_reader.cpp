// Reading the current workbook form from whatever wrote it. Parts are found through the relationships, as
// the form requires, element names are compared without their namespace prefix, and only what the model
// holds is taken; every other part and element is left alone.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "platform/automation/date_functions.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/shared_formula.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/model/utf8.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

using namespace ooxml;

[[noreturn]] void NotAWorkbook(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, "工作簿内容无法读取（" + std::string(detail) + "）。");
}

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

template <class Visit>
void ForEachChild(pugi::xml_node node, std::string_view local, Visit&& visit) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) visit(child);
}

// The relationship id of a sheet, r:id whatever the prefix of the relationships namespace is.
std::string_view RelationshipId(pugi::xml_node node) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view name = attribute.name();
        if (name.find(':') != std::string_view::npos && LocalName(attribute.name()) == "id") return attribute.value();
    }
    return {};
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

class Package {
public:
    explicit Package(std::span<const uint8_t> content) : zip_(content) {}

    pugi::xml_document Load(const std::string& part) const {
        auto bytes = zip_.Read(part);
        if (!bytes) NotAWorkbook("missing part " + part);
        pugi::xml_document doc;
        const auto result = doc.load_buffer(bytes->data(), bytes->size(),
                                            pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result) NotAWorkbook(part + ": " + result.description());
        return doc;
    }
    bool Has(const std::string& part) const { return zip_.Contains(part); }

    struct Relationship {
        std::string type;
        std::string target;  // resolved to a part name
    };
    // The relationships of a part, by id, their targets resolved against the part's folder.
    std::map<std::string, Relationship, std::less<>> RelationshipsOf(const std::string& part) const {
        const size_t slash = part.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
        std::map<std::string, Relationship, std::less<>> relationships;
        const std::string relsPart = folder + "_rels/" + file + ".rels";
        if (!zip_.Contains(relsPart)) return relationships;
        const auto doc = Load(relsPart);
        ForEachChild(Child(doc, "Relationships"), "Relationship", [&](pugi::xml_node node) {
            if (std::string_view(node.attribute("TargetMode").value()) == "External") return;
            relationships[node.attribute("Id").value()] = {node.attribute("Type").value(),
                                                           Resolve(folder, node.attribute("Target").value())};
        });
        return relationships;
    }

private:
    static std::string Resolve(const std::string& folder, std::string_view target) {
        std::vector<std::string> segments;
        std::string path = target.starts_with('/') ? std::string(target.substr(1)) : folder + std::string(target);
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string segment = path.substr(start, end - start);
            if (segment == "..") {
                if (!segments.empty()) segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.push_back(segment);
            }
            start = end + 1;
        }
        std::string resolved;
        for (const auto& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
        return resolved;
    }

    ZipReader zip_;
};

// The text of a shared string or an inline string: its own t, or the t of each of its runs; phonetic
// runs are no part of the text.
std::string StringItemText(pugi::xml_node item) {
    if (auto t = Child(item, "t")) return UnescapeOoxmlText(t.text().get());
    std::string text;
    ForEachChild(item, "r", [&](pugi::xml_node run) { text += UnescapeOoxmlText(Child(run, "t").text().get()); });
    return text;
}

std::vector<std::string> ReadSharedStrings(const Package& package, const std::string& part) {
    std::vector<std::string> strings;
    if (part.empty() || !package.Has(part)) return strings;
    const auto doc = package.Load(part);
    ForEachChild(Child(doc, "sst"), "si", [&](pugi::xml_node item) { strings.push_back(StringItemText(item)); });
    return strings;
}

// At most that many characters of the text, cut at a character boundary.
std::string FirstCharacters(const std::string& text, size_t characters) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == characters) break;
    return text.substr(0, at);
}

// A sheet name that the model takes: characters it refuses become "_", and a taken name gets a number.
std::string AcceptableSheetName(const Workbook& book, std::string name) {
    if (!IsValidUtf8(name)) name.clear();
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || kForbiddenInSheetNames.find(c) != std::string_view::npos) c = '_';
    }
    name = FirstCharacters(name, 31);
    while (!name.empty() && name.front() == '\'') name.erase(name.begin());
    while (!name.empty() && name.back() == '\'') name.pop_back();
    if (name.empty()) name = "Sheet";
    std::string candidate = name;
    for (int number = 2; book.FindSheet(candidate); ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        candidate = FirstCharacters(name, 31 - suffix.size()) + suffix;
    }
    return candidate;
}

// The value of a cell from its type attribute and its value text; Empty when there is none to take.
Variant CellValue(std::string_view type, pugi::xml_node c, const std::vector<std::string>& strings) {
    const auto v = Child(c, "v");
    const std::string_view text = v.text().get();
    if (type == "inlineStr") return StringItemText(Child(c, "is"));
    if (!v) return {};
    if (type == "s") {
        const auto index = ParseNumberText(text);
        if (!index || *index < 0 || *index >= static_cast<double>(strings.size())) return {};
        return strings[static_cast<size_t>(*index)];
    }
    if (type == "str") return UnescapeOoxmlText(text);
    if (type == "b") return IsTrue(text);
    if (type == "e") return Variant::Error(ErrorValueCode(text).value_or(cell_error::kValue));
    if (type == "d") {
        std::string dateText(text);
        std::replace(dateText.begin(), dateText.end(), 'T', ' ');
        if (auto dot = dateText.find('.'); dot != std::string::npos) dateText.erase(dot);
        if (!dateText.empty() && dateText.back() == 'Z') dateText.pop_back();
        const auto date = ParseDateText(dateText);
        return date ? Variant(date->Serial()) : Variant();
    }
    const auto number = ParseNumberText(text);
    return number ? Variant(*number) : Variant();
}

void ReadSheet(const pugi::xml_document& doc, Sheet& sheet, const std::vector<std::string>& strings) {
    const auto data = Child(Child(doc, "worksheet"), "sheetData");
    // The first cell of each block of shared formulas, by the block's number.
    std::map<std::string, std::pair<CellRef, std::string>, std::less<>> sharedFormulas;
    int32_t rowNumber = 0;
    ForEachChild(data, "row", [&](pugi::xml_node row) {
        const auto number = ParseNumberText(row.attribute("r").value());
        rowNumber = number && *number >= 1 && *number <= kMaxRows ? static_cast<int32_t>(*number) : rowNumber + 1;
        int32_t column = 0;
        ForEachChild(row, "c", [&](pugi::xml_node c) {
            auto ref = CellRef::Parse(c.attribute("r").value());
            if (!ref) ref = CellRef{rowNumber, column + 1};
            column = ref->column;
            if (ref->row > kMaxRows || ref->column > kMaxColumns) return;
            Variant value = CellValue(c.attribute("t").value(), c, strings);
            if (value.IsString() && !IsValidUtf8(value.StringValue())) value = Variant();
            const auto f = Child(c, "f");
            std::string formula = UnescapeOoxmlText(f.text().get());
            if (std::string_view(f.attribute("t").value()) == "shared") {
                const std::string_view block = f.attribute("si").value();
                auto first = sharedFormulas.find(block);
                if (!formula.empty())
                    sharedFormulas.insert_or_assign(std::string(block), std::pair{*ref, formula});
                else if (first != sharedFormulas.end())
                    formula = ShiftFormula(first->second.second, ref->row - first->second.first.row,
                                           ref->column - first->second.first.column)
                                  .value_or("");
            }
            if (!formula.empty() && IsValidUtf8(formula))
                sheet.SetFormula(*ref, formula, value);
            else
                sheet.SetValue(*ref, value);
        });
    });
}

}  // namespace

Workbook ReadXlsx(std::span<const uint8_t> content) {
    if (!LooksLikeXlsx(content)) NotAWorkbook("not a zip archive");
    const Package package(content);

    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, relationship] : package.RelationshipsOf(""))
        if (EndsWith(relationship.type, kOfficeDocumentRel)) workbookPart = relationship.target;
    const auto workbookDoc = package.Load(workbookPart);
    const auto relationships = package.RelationshipsOf(workbookPart);
    std::string sharedStringsPart;
    for (const auto& [id, relationship] : relationships)
        if (EndsWith(relationship.type, kSharedStringsRel)) sharedStringsPart = relationship.target;
    const auto strings = ReadSharedStrings(package, sharedStringsPart);

    Workbook book;
    const auto workbook = Child(workbookDoc, "workbook");
    // Chart sheets and dialog sheets have no cells: they are skipped, and the index of every sheet that
    // names point at is mapped onto the sheets that were kept.
    std::map<size_t, size_t> keptIndex;
    size_t formIndex = 0;
    ForEachChild(Child(workbook, "sheets"), "sheet", [&](pugi::xml_node node) {
        const size_t index = formIndex++;
        auto relationship = relationships.find(RelationshipId(node));
        if (relationship == relationships.end() || !EndsWith(relationship->second.type, kWorksheetRel)) return;
        Sheet& sheet = book.AddSheet(AcceptableSheetName(book, node.attribute("name").value()));
        ReadSheet(package.Load(relationship->second.target), sheet, strings);
        keptIndex[index] = book.SheetCount() - 1;
    });
    if (book.SheetCount() == 0) NotAWorkbook("no worksheet");

    book.SetDisableNameProtect(true);
    ForEachChild(Child(workbook, "definedNames"), "definedName", [&](pugi::xml_node node) {
        DefinedName name(node.attribute("name").value(), fmt::format("={}", UnescapeOoxmlText(node.text().get())),
                         IsTrue(node.attribute("hidden").value()), node.attribute("comment").value());
        if (!IsValidDefinedName(name.name) || !IsValidUtf8(name.name) || !IsValidUtf8(name.value) ||
            !IsValidUtf8(name.comment) || name.value == "=")
            return;
        NameScope scope;
        if (auto local = node.attribute("localSheetId")) {
            auto kept = keptIndex.find(local.as_ullong(~0ull));
            if (kept == keptIndex.end()) return;
            scope = NameScope::OfSheet(kept->second);
        }
        book.DefineName(scope, std::move(name));
    });
    book.SetDisableNameProtect(false);
    return book;
}

}  // namespace torvane::suite
