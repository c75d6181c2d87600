// Writing the current workbook form: the workbook part with its sheets and defined names, one part per
// sheet (with its comments and their notes' drawing), the shared strings, the styles, the document
// property parts, and every kept part with its relationships. Relationship ids and part names of our own
// are chosen so as not to meet those of the kept parts, which keep theirs.
#include "suite/sheet/xlsx/xlsx_writer.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/translated_text.h"
#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/xlsx/comments_part.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/package.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/sheet_part.h"
#include "suite/sheet/xlsx/styles_part.h"
#include "suite/sheet/xlsx/workbook_order.h"

namespace torvane::suite {
namespace {

using namespace ooxml;

std::string RelType(std::string_view end) { return std::string(kRelTypePrefix) + std::string(end); }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Relationship ids rId1, rId2, ... of one part, passing over those of its kept relationships.
class RelationshipIds {
public:
    explicit RelationshipIds(const std::vector<KeptRelationship>& kept) {
        for (const KeptRelationship& relationship : kept) used_.insert(relationship.id);
    }
    std::string Next() {
        std::string id;
        do id = fmt::format("rId{}", ++last_);
        while (used_.contains(id));
        return id;
    }

private:
    std::set<std::string> used_;
    int last_ = 0;
};

// Names for our own parts that no kept part has.
class PartNames {
public:
    explicit PartNames(const KeptContent& kept) {
        for (const KeptPart& part : kept.parts) taken_.insert(Lower(part.name));
    }
    std::string Next(std::string_view pattern, int& number) {
        std::string name;
        do name = fmt::format(fmt::runtime(pattern), ++number);
        while (taken_.contains(Lower(name)));
        taken_.insert(Lower(name));
        return name;
    }
    // The name, or, when a kept part has it, the first free one with a number before its extension
    // ("xl/styles2.xml"): a kept part keeps its name, which its own relationships and others' reach it by.
    std::string Free(std::string_view name) {
        const size_t dot = name.rfind('.');
        std::string candidate(name);
        for (int number = 2; taken_.contains(Lower(candidate)); ++number)
            candidate = fmt::format("{}{}{}", name.substr(0, dot), number, name.substr(dot));
        taken_.insert(Lower(candidate));
        return candidate;
    }

private:
    std::set<std::string> taken_;
};

std::string_view StateText(SheetState state) {
    switch (state) {
        case SheetState::Hidden: return "hidden";
        case SheetState::VeryHidden: return "veryHidden";
        case SheetState::Visible: break;
    }
    return {};
}

// The tabs in order: each a worksheet (its index) or a kept sheet (its index among those, after the
// worksheets' count), kept sheets at the places they had.
std::vector<size_t> TabOrder(const Workbook& book) {
    std::vector<size_t> tabs;
    const auto& kept = book.Design().keptSheets;
    size_t worksheet = 0, keptSheet = 0;
    while (worksheet < book.SheetCount() || keptSheet < kept.size()) {
        const bool keptHere = keptSheet < kept.size() &&
                              (worksheet == book.SheetCount() || static_cast<size_t>(kept[keptSheet].position) <= tabs.size());
        tabs.push_back(keptHere ? book.SheetCount() + keptSheet++ : worksheet++);
    }
    return tabs;
}

void WriteNames(XmlWriter& xml, const NameTable& names, std::optional<size_t> tab) {
    for (const DefinedName& name : names) {
        xml.Open("definedName");
        xml.Attribute("name", name.name);
        if (tab) xml.Attribute("localSheetId", static_cast<long long>(*tab));
        if (name.hidden) xml.Attribute("hidden", "1");
        if (!name.comment.empty()) xml.Attribute("comment", EscapeOoxmlText(name.comment));
        std::string body = FormulaForFile(name.value);
        if (!body.empty() && body.front() == '=') body.erase(0, 1);
        xml.Text(EscapeOoxmlText(body));
        xml.Close();
    }
}

std::string WorkbookXml(const Workbook& book, const std::vector<std::string>& sheetIds) {
    const WorkbookDesign& design = book.Design();
    XmlWriter xml("workbook", kMainNs);
    xml.Attribute("xmlns:r", kRelationshipsNs);
    WriteRootAttributes(xml, design.kept.workbookXml, {"xmlns", "xmlns:r"});
    KeptElementWriter kept(design.kept.workbookXml, xml);
    XmlOut out(xml);
    if (book.Date1904() || !(design.settings == WorkbookProperties{})) {
        kept.Before(RankOf(kWorkbookOrder, "workbookPr"));
        xml.Open("workbookPr");
        if (book.Date1904()) xml.Attribute("date1904", "1");
        out.Fill(design.settings);
        xml.Close();
    }
    if (!design.views.empty()) {
        kept.Before(RankOf(kWorkbookOrder, "bookViews"));
        xml.Open("bookViews");
        out.Records("workbookView", design.views);
        xml.Close();
    }
    kept.Before(RankOf(kWorkbookOrder, "sheets"));
    xml.Open("sheets");
    const std::vector<size_t> tabs = TabOrder(book);
    std::vector<size_t> tabOfSheet(book.SheetCount());
    for (size_t tab = 0; tab < tabs.size(); ++tab) {
        xml.Open("sheet");
        if (tabs[tab] < book.SheetCount()) {
            const Sheet& sheet = book.SheetAt(tabs[tab]);
            tabOfSheet[tabs[tab]] = tab;
            xml.Attribute("name", sheet.Name());
            xml.Attribute("sheetId", static_cast<long long>(tab + 1));
            if (const auto state = StateText(sheet.Design().state); !state.empty()) xml.Attribute("state", state);
            xml.Attribute("r:id", sheetIds[tabs[tab]]);
        } else {
            const KeptSheet& sheet = design.keptSheets[tabs[tab] - book.SheetCount()];
            xml.Attribute("name", sheet.name);
            xml.Attribute("sheetId", static_cast<long long>(tab + 1));
            if (!sheet.state.empty()) xml.Attribute("state", sheet.state);
            xml.Attribute("r:id", sheet.relationship);
        }
        xml.Close();
    }
    xml.Close();
    bool anyName = book.Names().Count() > 0;
    for (size_t index = 0; index < book.SheetCount(); ++index) anyName = anyName || book.SheetAt(index).Names().Count() > 0;
    if (anyName) {
        kept.Before(RankOf(kWorkbookOrder, "definedNames"));
        xml.Open("definedNames");
        WriteNames(xml, book.Names(), std::nullopt);
        for (size_t index = 0; index < book.SheetCount(); ++index)
            WriteNames(xml, book.SheetAt(index).Names(), tabOfSheet[index]);
        xml.Close();
    }
    kept.Rest();
    return xml.Finish();
}

std::string CoreXml(const DocumentProperties& properties) {
    XmlWriter xml("cp:coreProperties", "");
    xml.Attribute("xmlns:cp", kCorePropertiesNs);
    xml.Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.Attribute("xmlns:dcterms", "http://purl.org/dc/terms/");
    xml.Attribute("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
    xml.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    auto field = [&](const char* element, const std::string& value, bool date = false) {
        if (value.empty()) return;
        xml.Open(element);
        if (date) xml.Attribute("xsi:type", "dcterms:W3CDTF");
        xml.Text(EscapeOoxmlText(value));
        xml.Close();
    };
    field("dc:title", properties.title);
    field("dc:subject", properties.subject);
    field("dc:creator", properties.creator);
    field("cp:keywords", properties.keywords);
    field("dc:description", properties.description);
    field("cp:lastModifiedBy", properties.lastModifiedBy);
    field("cp:category", properties.category);
    field("dc:language", properties.language);
    field("cp:revision", properties.revision);
    field("dcterms:created", properties.created, true);
    field("dcterms:modified", properties.modified, true);
    return xml.Finish();
}

std::string AppXml(const DocumentProperties& properties) {
    XmlWriter xml("Properties", kExtendedPropertiesNs);
    xml.Attribute("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    for (const auto& [element, value] : {std::pair{"Application", &properties.application},
                                         std::pair{"Manager", &properties.manager}, std::pair{"Company", &properties.company},
                                         std::pair{"AppVersion", &properties.applicationVersion}}) {
        if (value->empty()) continue;
        xml.Open(element);
        xml.Text(EscapeOoxmlText(*value));
        xml.Close();
    }
    return xml.Finish();
}

// Kept parts of one extension that all have one content type get it as the default for the extension.
void AddKeptParts(PackageWriter& package, const KeptContent& kept) {
    std::map<std::string, std::set<std::string>> typesByExtension;
    for (const KeptPart& part : kept.parts) {
        const size_t dot = part.name.rfind('.');
        if (dot != std::string::npos && part.name.find('/', dot) == std::string::npos)
            typesByExtension[Lower(part.name.substr(dot + 1))].insert(part.contentType);
    }
    for (const auto& [extension, types] : typesByExtension)
        if (types.size() == 1 && extension != "xml" && extension != "rels") package.AddDefault(extension, *types.begin());
    for (const KeptPart& part : kept.parts) package.AddPart(part.name, part.contentType, part.bytes);
}

// The cell metadata that marks an array formula as a dynamic array, whose array spills: its first entry
// (cm="1") says so. A workbook that came with metadata of its own keeps that part, where the application
// that wrote it put the same first entry.
constexpr std::string_view kDynamicArrayMetadata =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:xda=\"http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray\">"
    "<metadataTypes count=\"1\"><metadataType name=\"XLDAPR\" minSupportedVersion=\"120000\" copy=\"1\" "
    "pasteAll=\"1\" pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" clearFormats=\"1\" "
    "clearComments=\"1\" assign=\"1\" coerce=\"1\" cellMeta=\"1\"/></metadataTypes>"
    "<futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst><ext uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\">"
    "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>"
    "<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata></metadata>";

void AddDynamicArrayMetadata(PackageWriter& package, PartNames& names, const std::string& workbookPart,
                             RelationshipIds& workbookIds, const KeptContent& kept) {
    for (const KeptPart& part : kept.parts)
        if (part.contentType == content_type::kSheetMetadata) return;
    int number = 0;
    std::string part = names.Next("xl/metadata{}.xml", number);
    package.AddPart(part, std::string(content_type::kSheetMetadata), std::string(kDynamicArrayMetadata));
    package.Relate(workbookPart, {workbookIds.Next(), RelType(kSheetMetadataRel), part, false});
}

}  // namespace

Bytes WriteXlsx(const Workbook& book) {
    if (book.SheetCount() == 0)
        RaiseSheetError(sheet_errc::kContentRefused, TranslatedText("工作簿没有工作表，无法生成其内容。"));
    const WorkbookDesign& design = book.Design();
    PackageWriter package;
    PartNames names(design.kept);
    const std::string workbookPart = names.Free("xl/workbook.xml");
    RelationshipIds packageIds(design.kept.packageRelationships);
    RelationshipIds workbookIds(design.kept.workbookRelationships);

    struct WrittenPart {
        std::string name, type, xml;
    };
    std::vector<WrittenPart> sheetParts;
    std::vector<std::string> sheetIds;
    SharedStringTable strings;
    int sheetNumber = 0, commentsNumber = 0, drawingNumber = 0;
    bool anyDynamic = false;
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        const Sheet& sheet = book.SheetAt(index);
        const std::string part = names.Next("xl/worksheets/sheet{}.xml", sheetNumber);
        RelationshipIds ids(sheet.Design().keptRelationships);
        AddExternalRelationship addExternal = [&](const std::string& target) {
            std::string id = ids.Next();
            package.Relate(part, {id, RelType(kHyperlinkRel), target, true});
            return id;
        };
        SheetWriting writing{strings, book.Formats().Count(), addExternal, {}};
        std::vector<WrittenPart> notes;
        if (!sheet.Design().comments.empty()) {
            const std::string comments = names.Next("xl/comments{}.xml", commentsNumber);
            const std::string drawing = names.Next("xl/drawings/vmlDrawing{}.vml", drawingNumber);
            package.Relate(part, {ids.Next(), RelType(kCommentsRel), comments, false});
            writing.commentsDrawing = ids.Next();
            package.Relate(part, {writing.commentsDrawing, RelType(kVmlDrawingRel), drawing, false});
            notes.push_back({comments, std::string(content_type::kComments), CommentsXml(sheet.Design().comments)});
            notes.push_back({drawing, std::string(content_type::kVmlDrawing),
                             CommentsVml(sheet.Design().comments, static_cast<int32_t>(index + 1))});
        }
        for (const KeptRelationship& relationship : sheet.Design().keptRelationships) package.Relate(part, relationship);
        sheetParts.push_back({part, std::string(content_type::kWorksheet), WorksheetXml(sheet, writing)});
        anyDynamic = anyDynamic || writing.dynamicArrays;
        for (WrittenPart& note : notes) sheetParts.push_back(std::move(note));
        sheetIds.push_back(workbookIds.Next());
        package.Relate(workbookPart, {sheetIds.back(), RelType(kWorksheetRel), part, false});
    }
    if (anyDynamic) AddDynamicArrayMetadata(package, names, workbookPart, workbookIds, design.kept);
    bool anyNotes = false;
    for (const WrittenPart& part : sheetParts) anyNotes = anyNotes || part.type == content_type::kVmlDrawing;
    if (anyNotes) package.AddDefault("vml", std::string(content_type::kVmlDrawing));

    package.AddPart(workbookPart, std::string(content_type::kWorkbook), WorkbookXml(book, sheetIds));
    for (WrittenPart& part : sheetParts) package.AddPart(std::move(part.name), std::move(part.type), std::move(part.xml));
    if (NeedsStylesPart(book.Formats(), design.kept.stylesXml)) {
        const std::string styles = names.Free("xl/styles.xml");
        package.AddPart(styles, std::string(content_type::kStyles), StylesXml(book.Formats(), design.kept.stylesXml));
        package.Relate(workbookPart, {workbookIds.Next(), RelType(kStylesRel), styles, false});
    }
    const std::string sharedStrings = names.Free("xl/sharedStrings.xml");
    package.AddPart(sharedStrings, std::string(content_type::kSharedStrings), strings.Xml());
    package.Relate(workbookPart, {workbookIds.Next(), RelType(kSharedStringsRel), sharedStrings, false});
    for (const KeptRelationship& relationship : design.kept.workbookRelationships) package.Relate(workbookPart, relationship);
    AddKeptParts(package, design.kept);

    const std::string core = names.Free("docProps/core.xml"), app = names.Free("docProps/app.xml");
    package.AddPart(core, std::string(content_type::kCoreProperties), CoreXml(design.properties));
    package.AddPart(app, std::string(content_type::kExtendedProperties), AppXml(design.properties));
    package.Relate("", {packageIds.Next(), RelType(kOfficeDocumentRel), workbookPart, false});
    package.Relate("", {packageIds.Next(), std::string(kCorePropertiesRelType), core, false});
    package.Relate("", {packageIds.Next(), RelType(kExtendedPropertiesRel), app, false});
    for (const KeptRelationship& relationship : design.kept.packageRelationships) package.Relate("", relationship);
    return package.Finish();
}

}  // namespace torvane::suite
