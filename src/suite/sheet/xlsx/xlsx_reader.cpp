// Reading the current workbook form from whatever wrote it. Parts are found through the relationships, as
// the form requires, element names are compared without their namespace prefix, what the model holds is
// taken into it, and every other part that the workbook, its sheets or the package refer to is kept with
// its relationships, byte for byte.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/model/sheet_error.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/comments_part.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/package.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/sheet_part.h"
#include "suite/sheet/xlsx/styles_part.h"
#include "suite/sheet/xlsx/workbook_order.h"
#include "suite/sheet/xlsx/xlsx_reader.h"

namespace torvane::suite {
namespace {

using namespace ooxml;

bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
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

SheetState StateOf(std::string_view state) {
    if (state == "hidden") return SheetState::Hidden;
    if (state == "veryHidden") return SheetState::VeryHidden;
    return SheetState::Visible;
}

const Relationship* FindRelationship(const std::vector<Relationship>& relationships, std::string_view id) {
    for (const Relationship& relationship : relationships)
        if (relationship.id == id) return &relationship;
    return nullptr;
}

std::vector<std::optional<StringItem>> ReadSharedStrings(const PackageReader& package, const std::string& part) {
    std::vector<std::optional<StringItem>> strings;
    if (part.empty() || !package.Has(part)) return strings;
    const auto doc = package.Load(part);
    ForEachChild(Child(doc, "sst"), "si", [&](pugi::xml_node item) { strings.push_back(ReadStringItem(item)); });
    return strings;
}

DocumentProperties ReadProperties(const PackageReader& package, const std::vector<Relationship>& relationships) {
    DocumentProperties properties;
    for (const Relationship& relationship : relationships) {
        if (relationship.external) continue;
        if (IsRelationship(relationship.type, kCorePropertiesRel)) {
            const auto doc = package.TryLoad(relationship.target);
            if (!doc) continue;
            const std::map<std::string_view, std::string*> fields = {
                {"title", &properties.title},       {"subject", &properties.subject},
                {"creator", &properties.creator},   {"keywords", &properties.keywords},
                {"description", &properties.description}, {"lastModifiedBy", &properties.lastModifiedBy},
                {"category", &properties.category}, {"language", &properties.language},
                {"revision", &properties.revision}, {"created", &properties.created},
                {"modified", &properties.modified}};
            for (pugi::xml_node node : Child(*doc, "coreProperties").children())
                if (auto field = fields.find(LocalName(node.name())); field != fields.end())
                    *field->second = TextOf(node.text().get());
        } else if (IsRelationship(relationship.type, kExtendedPropertiesRel)) {
            const auto doc = package.TryLoad(relationship.target);
            if (!doc) continue;
            const auto root = Child(*doc, "Properties");
            properties.application = TextOf(Child(root, "Application").text().get());
            properties.applicationVersion = TextOf(Child(root, "AppVersion").text().get());
            properties.company = TextOf(Child(root, "Company").text().get());
            properties.manager = TextOf(Child(root, "Manager").text().get());
        }
    }
    return properties;
}

// The parts that the model keeps without understanding them: every part that a kept relationship
// reaches, and every part those reach in turn, each with its own relationship part.
class PartKeeper {
public:
    PartKeeper(const PackageReader& package, KeptContent& kept, const std::set<std::string>& ours)
        : package_(package), kept_(kept), ours_(ours) {}

    // Keeps the relationship's target; false when there is nothing to keep, so that the relationship
    // goes too.
    bool Keep(const Relationship& relationship) {
        if (relationship.external) return true;
        if (ours_.contains(Lower(relationship.target))) return false;
        return KeepPart(relationship.target);
    }

private:
    bool KeepPart(const std::string& name) {
        if (seen_.contains(Lower(name))) return true;
        // A name that no package could hold again is no part to keep.
        if (name.empty() || name.find('\\') != std::string::npos || !IsValidUtf8(name)) return false;
        auto bytes = package_.Read(name);
        if (!bytes) return false;
        seen_.insert(Lower(name));
        std::string type = package_.ContentTypeOf(name);
        kept_.parts.push_back({name, type.empty() ? std::string(content_type::kUnknown) : std::move(type), std::move(*bytes)});
        const std::string relsPart = RelationshipPartOf(name);
        if (auto rels = package_.Read(relsPart)) {
            kept_.parts.push_back({relsPart, package_.ContentTypeOf(relsPart), std::move(*rels)});
            for (const Relationship& relationship : package_.RelationshipsOf(name))
                if (!relationship.external && !ours_.contains(Lower(relationship.target))) KeepPart(relationship.target);
        }
        return true;
    }

    const PackageReader& package_;
    KeptContent& kept_;
    const std::set<std::string>& ours_;
    std::set<std::string> seen_;
};

struct SheetEntry {
    size_t index;  // in the workbook
    std::vector<Relationship> relationships;
    std::set<std::string> ourIds;  // of the relationships that the model writes anew
};

class WorkbookReader {
public:
    explicit WorkbookReader(std::span<const uint8_t> content) : package_(content) {}

    Workbook Read() {
        const auto packageRelationships = package_.RelationshipsOf("");
        std::string workbookPart = "xl/workbook.xml";
        for (const Relationship& relationship : packageRelationships)
            if (IsRelationship(relationship.type, kOfficeDocumentRel) && !relationship.external)
                workbookPart = relationship.target;
        auto workbookDoc = package_.Load(workbookPart);
        ours_.insert(Lower(workbookPart));
        const auto relationships = package_.RelationshipsOf(workbookPart);
        const auto workbook = Child(workbookDoc, "workbook");

        ReadWorkbookSettings(workbook);
        ReadFormats(relationships);
        std::string sharedStringsPart;
        for (const Relationship& relationship : relationships)
            if (IsRelationship(relationship.type, kSharedStringsRel)) sharedStringsPart = relationship.target;
        ours_.insert(Lower(sharedStringsPart));
        strings_ = ReadSharedStrings(package_, sharedStringsPart);

        std::set<std::string> keptSheetIds;
        ReadSheets(workbook, relationships, keptSheetIds);
        ReadExternalBooks(workbook, relationships);
        if (book_.SheetCount() == 0) RefuseContent("no worksheet");
        ReadNames(workbook);
        ForEachChild(Child(workbook, "bookViews"), "workbookView",
                     [&](pugi::xml_node view) { ReadRecord(view, book_.Design().views.emplace_back()); });
        book_.Design().kept.workbookXml = KeepUnmodelled(workbook, kWorkbookOrder, kWorkbookModelled);
        book_.Design().properties = ReadProperties(package_, packageRelationships);
        KeepRelationships(packageRelationships, relationships, keptSheetIds);
        return std::move(book_);
    }

private:
    void ReadWorkbookSettings(pugi::xml_node workbook) {
        const auto settings = Child(workbook, "workbookPr");
        book_.SetDate1904(IsTrue(settings.attribute("date1904").value()));
        ReadRecord(settings, book_.Design().settings);
        const auto calculation = Child(workbook, "calcPr");
        CalculationSettings& read = book_.Design().calculation;
        read.iterate = IsTrue(calculation.attribute("iterate").value());
        read.iterateCount = std::clamp(calculation.attribute("iterateCount").as_int(100), 1, 32767);
        read.iterateDelta = calculation.attribute("iterateDelta").as_double(0.001);
        if (!std::isfinite(read.iterateDelta) || read.iterateDelta < 0) read.iterateDelta = 0.001;
    }

    // The values of other workbooks as the links' parts cached them; the parts themselves stay kept. A link
    // that cannot be read caches nothing, and its references give #REF!.
    void ReadExternalBooks(pugi::xml_node workbook, const std::vector<Relationship>& relationships) {
        constexpr size_t kMaxCachedCells = size_t(1) << 20;
        size_t cached = 0;
        ForEachChild(Child(workbook, "externalReferences"), "externalReference", [&](pugi::xml_node reference) {
            ExternalBook& book = book_.Design().externalBooks.emplace_back();
            const Relationship* relationship = FindRelationship(relationships, AttributeOf(reference, "r:id").value());
            if (!relationship || relationship->external) return;
            const auto doc = package_.TryLoad(relationship->target);
            if (!doc) return;
            const auto external = Child(Child(*doc, "externalLink"), "externalBook");
            ForEachChild(Child(external, "sheetNames"), "sheetName",
                         [&](pugi::xml_node name) { book.sheets.push_back(TextOf(name.attribute("val").value())); });
            ForEachChild(Child(external, "sheetDataSet"), "sheetData", [&](pugi::xml_node data) {
                const size_t sheet = data.attribute("sheetId").as_uint(0);
                ForEachChild(data, "row", [&](pugi::xml_node row) {
                    ForEachChild(row, "cell", [&](pugi::xml_node cell) {
                        const auto ref = CellRef::Parse(cell.attribute("r").value());
                        if (!ref || cached >= kMaxCachedCells) return;
                        const std::string_view type = cell.attribute("t").value();
                        const std::string text = TextOf(Child(cell, "v").text().get());
                        Variant value;
                        if (type == "s" || type == "str")
                            value = Variant(text);
                        else if (type == "b")
                            value = Variant(text == "1" || text == "true");
                        else if (type == "e")
                            value = Variant::Error(ErrorValueCode(text).value_or(cell_error::kNA));
                        else if (const auto number = ParseNumberText(text))
                            value = Variant(*number);
                        if (value.IsEmpty()) return;
                        book.cells[{sheet, *ref}] = std::move(value);
                        ++cached;
                    });
                });
            });
        });
    }

    void ReadFormats(const std::vector<Relationship>& relationships) {
        book_.Formats() = FormatsWithoutStylesPart();
        for (const Relationship& relationship : relationships) {
            if (!IsRelationship(relationship.type, kStylesRel) || relationship.external || !package_.Has(relationship.target))
                continue;
            ours_.insert(Lower(relationship.target));
            book_.Formats() = ReadStyles(package_.Load(relationship.target), book_.Design().kept.stylesXml);
        }
    }

    // Worksheets come into the model; chart sheets and dialog sheets, which have no cells, are kept at
    // their place among the tabs, and the index of every sheet that names point at is mapped onto the
    // worksheets.
    void ReadSheets(pugi::xml_node workbook, const std::vector<Relationship>& relationships,
                    std::set<std::string>& keptSheetIds) {
        int32_t position = 0;
        for (const Relationship& relationship : relationships)
            if (IsRelationship(relationship.type, kWorksheetRel)) ours_.insert(Lower(relationship.target));
        ForEachChild(Child(workbook, "sheets"), "sheet", [&](pugi::xml_node node) {
            const int32_t tab = position++;
            const std::string id(AttributeOf(node, "r:id").value());
            const Relationship* relationship = FindRelationship(relationships, id);
            if (!relationship || relationship->external || !package_.Has(relationship->target)) return;
            if (!IsRelationship(relationship->type, kWorksheetRel)) {
                book_.Design().keptSheets.push_back(
                    {tab, TextOf(node.attribute("name").value()), TextOf(node.attribute("state").value()), id});
                keptSheetIds.insert(id);
                return;
            }
            Sheet& sheet = book_.AddSheet(AcceptableSheetName(book_, TextOf(node.attribute("name").value())));
            sheet.Design().state = StateOf(node.attribute("state").value());
            tabIndex_[tab] = book_.SheetCount() - 1;
            ReadSheet(relationship->target, sheet);
        });
    }

    void ReadSheet(const std::string& part, Sheet& sheet) {
        SheetEntry entry{book_.SheetCount() - 1, package_.RelationshipsOf(part), {}};
        RelationshipTargets externalTargets;
        std::string commentsPart;
        for (const Relationship& relationship : entry.relationships) {
            if (relationship.external && IsRelationship(relationship.type, kHyperlinkRel)) {
                externalTargets.emplace(relationship.id, relationship.target);
                entry.ourIds.insert(relationship.id);
            } else if (IsRelationship(relationship.type, kCommentsRel) && !relationship.external) {
                commentsPart = relationship.target;
                entry.ourIds.insert(relationship.id);
            }
        }
        const bool hasComments = !commentsPart.empty() && package_.Has(commentsPart);
        SheetReading reading{strings_, book_.Formats(), book_.Date1904(), externalTargets, hasComments, {}};
        const size_t formatCount = book_.Formats().Count();
        pugi::xml_document doc;
        {
            const auto stream = package_.Open(part);
            if (!stream) RefuseContent("missing part " + part);
            // The cells are counted as the part unpacks, before the piece that brings the workbook beyond
            // what it may hold is parsed.
            const auto count = package_.CellCounter();
            doc = ReadSheetCells(
                [&](char* into, size_t room) {
                    const size_t got = stream->Read(into, room);
                    count(std::string_view(into, got));
                    return got;
                },
                part, sheet, reading);
        }
        // With comments, the sheet's legacy drawing holds their notes, which the writer makes anew.
        const Relationship* notes = nullptr;
        if (hasComments) {
            const std::string_view drawingId = AttributeOf(Child(Child(doc, "worksheet"), "legacyDrawing"), "r:id").value();
            notes = FindRelationship(entry.relationships, drawingId);
            if (notes) {
                entry.ourIds.insert(notes->id);
                ours_.insert(Lower(notes->target));
            }
        }
        ReadWorksheet(doc, sheet, reading, formatCount);
        if (hasComments) {
            ours_.insert(Lower(commentsPart));
            std::optional<pugi::xml_document> drawing;
            if (notes && !notes->external) drawing = package_.TryLoad(notes->target);
            sheet.Design().comments = ReadComments(package_.Load(commentsPart), drawing);
        }
        sheets_.push_back(std::move(entry));
    }

    void ReadNames(pugi::xml_node workbook) {
        book_.SetDisableNameProtect(true);
        ForEachChild(Child(workbook, "definedNames"), "definedName", [&](pugi::xml_node node) {
            DefinedName name(TextOf(node.attribute("name").value()),
                             FormulaFromFile(fmt::format("={}", UnescapeOoxmlText(node.text().get()))),
                             IsTrue(node.attribute("hidden").value()), TextOf(node.attribute("comment").value()));
            if (!IsValidDefinedName(name.name) || !IsValidUtf8(name.value) || name.value == "=") return;
            NameScope scope;
            if (auto local = node.attribute("localSheetId")) {
                auto kept = tabIndex_.find(static_cast<int32_t>(local.as_int(-1)));
                if (kept == tabIndex_.end()) return;
                scope = NameScope::OfSheet(kept->second);
            }
            book_.DefineName(scope, std::move(name));
        });
        book_.SetDisableNameProtect(false);
    }

    void KeepRelationships(const std::vector<Relationship>& packageRelationships,
                           const std::vector<Relationship>& workbookRelationships,
                           const std::set<std::string>& keptSheetIds) {
        KeptContent& kept = book_.Design().kept;
        PartKeeper keeper(package_, kept, ours_);
        for (const Relationship& relationship : packageRelationships) {
            const std::string_view type = relationship.type;
            if (IsRelationship(type, kOfficeDocumentRel) || IsRelationship(type, kCorePropertiesRel) ||
                IsRelationship(type, kExtendedPropertiesRel) || IsRelationship(type, "/digital-signature/origin"))
                continue;
            if (keeper.Keep(relationship)) kept.packageRelationships.push_back(relationship);
        }
        for (const Relationship& relationship : workbookRelationships) {
            const std::string_view type = relationship.type;
            // The calculation chain lists formula cells as they were; a program that finds it stale repairs
            // the workbook. Macros do not belong in the form the host works in.
            if (IsRelationship(type, kWorksheetRel) || IsRelationship(type, kStylesRel) ||
                IsRelationship(type, kSharedStringsRel) || IsRelationship(type, kCalcChainRel) ||
                IsRelationship(type, kVbaProjectRel))
                continue;
            if (keeper.Keep(relationship)) kept.workbookRelationships.push_back(relationship);
            else if (keptSheetIds.contains(relationship.id)) DropKeptSheet(relationship.id);
        }
        for (const SheetEntry& entry : sheets_) {
            auto& keptRelationships = book_.SheetAt(entry.index).Design().keptRelationships;
            for (const Relationship& relationship : entry.relationships)
                if (!entry.ourIds.contains(relationship.id) && keeper.Keep(relationship))
                    keptRelationships.push_back(relationship);
        }
        std::sort(kept.parts.begin(), kept.parts.end(), [](const KeptPart& a, const KeptPart& b) { return a.name < b.name; });
    }

    void DropKeptSheet(const std::string& id) {
        auto& sheets = book_.Design().keptSheets;
        std::erase_if(sheets, [&](const KeptSheet& sheet) { return sheet.relationship == id; });
    }

    PackageReader package_;
    Workbook book_;
    std::vector<std::optional<StringItem>> strings_;
    std::set<std::string> ours_;  // the parts that the model reads, by their names in lower case
    std::map<int32_t, size_t> tabIndex_;
    std::vector<SheetEntry> sheets_;
};

}  // namespace

bool LooksLikeXlsx(std::span<const uint8_t> content) {
    return content.size() >= 4 && content[0] == 'P' && content[1] == 'K' && content[2] == 3 && content[3] == 4;
}

Workbook ReadXlsx(std::span<const uint8_t> content) {
    if (!LooksLikeXlsx(content)) RefuseContent("not a zip archive");
    return WorkbookReader(content).Read();
}

}  // namespace torvane::suite
