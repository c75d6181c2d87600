// Writing the current workbook form. The parts are the least that spreadsheet programs need: content
// types, relationships, the workbook with its sheets and defined names, one part per sheet, the shared
// strings and a stylesheet with the one default style.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

using namespace ooxml;

constexpr std::string_view kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

pugi::xml_node NewDocument(pugi::xml_document& doc, const char* root, std::string_view ns) {
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    auto node = doc.append_child(root);
    node.append_attribute("xmlns") = std::string(ns).c_str();
    return node;
}

std::string Serialise(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// Texts keep their blanks at either end only when the element says so.
void SetText(pugi::xml_node element, std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    if (!text.empty() && (isBlank(text.front()) || isBlank(text.back())))
        element.append_attribute("xml:space") = "preserve";
    element.text().set(EscapeOoxmlText(text).c_str());
}

// A formula as the form keeps it: without its equals sign.
std::string FormulaBody(std::string_view formula) {
    if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    return EscapeOoxmlText(formula);
}

class SharedStrings {
public:
    size_t IndexOf(const std::string& text) {
        auto [it, added] = index_.try_emplace(text, texts_.size());
        if (added) texts_.push_back(&it->first);
        return it->second;
    }
    std::string Xml(size_t references) const {
        pugi::xml_document doc;
        auto sst = NewDocument(doc, "sst", kMainNs);
        sst.append_attribute("count") = static_cast<unsigned long long>(references);
        sst.append_attribute("uniqueCount") = static_cast<unsigned long long>(texts_.size());
        for (const std::string* text : texts_) SetText(sst.append_child("si").append_child("t"), *text);
        return Serialise(doc);
    }

private:
    std::unordered_map<std::string, size_t> index_;
    std::vector<const std::string*> texts_;  // in order of first use; the map's keys stay where they are
};

void WriteValue(pugi::xml_node c, const Variant& value, bool isFormula, SharedStrings& strings,
                size_t& stringReferences) {
    switch (value.Type()) {
        case VarType::Empty: return;
        case VarType::Double:
            c.append_child("v").text().set(ShortestNumberText(value.DoubleValue()).c_str());
            return;
        case VarType::String:
            if (isFormula) {
                c.append_attribute("t") = "str";
                SetText(c.append_child("v"), value.StringValue());
            } else {
                c.append_attribute("t") = "s";
                c.append_child("v").text().set(static_cast<unsigned long long>(strings.IndexOf(value.StringValue())));
                ++stringReferences;
            }
            return;
        case VarType::Boolean:
            c.append_attribute("t") = "b";
            c.append_child("v").text().set(value.BoolValue() ? "1" : "0");
            return;
        case VarType::Error:
            c.append_attribute("t") = "e";
            c.append_child("v").text().set(std::string(ErrorValueText(value.ErrorCode())).c_str());
            return;
        default: RaiseError(errc::kTypeMismatch);  // the model holds no other kind
    }
}

std::string SheetXml(const Sheet& sheet, SharedStrings& strings, size_t& stringReferences) {
    pugi::xml_document doc;
    auto worksheet = NewDocument(doc, "worksheet", kMainNs);
    auto data = worksheet.append_child("sheetData");
    pugi::xml_node row;
    int32_t rowNumber = 0;
    sheet.ForEachCell([&](CellRef ref, const Cell& cell) {
        if (ref.row != rowNumber) {
            row = data.append_child("row");
            row.append_attribute("r") = ref.row;
            rowNumber = ref.row;
        }
        auto c = row.append_child("c");
        c.append_attribute("r") = ref.Text().c_str();
        const bool isFormula = !cell.formula.empty();
        // The schema puts the formula before the value.
        if (isFormula) c.append_child("f").text().set(FormulaBody(cell.formula).c_str());
        WriteValue(c, cell.value, isFormula, strings, stringReferences);
    });
    return Serialise(doc);
}

void AppendNames(pugi::xml_node definedNames, const NameTable& names, std::optional<size_t> sheet) {
    for (const DefinedName& name : names) {
        auto element = definedNames.append_child("definedName");
        element.append_attribute("name") = name.name.c_str();
        if (sheet) element.append_attribute("localSheetId") = static_cast<unsigned long long>(*sheet);
        if (name.hidden) element.append_attribute("hidden") = "1";
        if (!name.comment.empty()) element.append_attribute("comment") = name.comment.c_str();
        element.text().set(FormulaBody(name.value).c_str());
    }
}

std::string WorkbookXml(const Workbook& book) {
    pugi::xml_document doc;
    auto workbook = NewDocument(doc, "workbook", kMainNs);
    workbook.append_attribute("xmlns:r") = std::string(kRelationshipsNs).c_str();
    auto sheets = workbook.append_child("sheets");
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        auto sheet = sheets.append_child("sheet");
        sheet.append_attribute("name") = book.SheetAt(index).Name().c_str();
        sheet.append_attribute("sheetId") = static_cast<unsigned long long>(index + 1);
        sheet.append_attribute("r:id") = fmt::format("rId{}", index + 1).c_str();
    }
    auto definedNames = workbook.append_child("definedNames");
    AppendNames(definedNames, book.Names(), std::nullopt);
    for (size_t index = 0; index < book.SheetCount(); ++index)
        AppendNames(definedNames, book.SheetAt(index).Names(), index);
    if (!definedNames.first_child()) workbook.remove_child(definedNames);
    return Serialise(doc);
}

std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
    pugi::xml_document doc;
    auto relationships = NewDocument(doc, "Relationships", kPackageRelationshipsNs);
    int id = 0;
    for (const auto& [type, target] : typeAndTarget) {
        auto relationship = relationships.append_child("Relationship");
        relationship.append_attribute("Id") = fmt::format("rId{}", ++id).c_str();
        relationship.append_attribute("Type") = (std::string(kRelTypePrefix) + type).c_str();
        relationship.append_attribute("Target") = target.c_str();
    }
    return Serialise(doc);
}

std::string ContentTypes(size_t sheetCount) {
    pugi::xml_document doc;
    auto types = NewDocument(doc, "Types", kContentTypesNs);
    auto addDefault = [&](const char* extension, const char* type) {
        auto node = types.append_child("Default");
        node.append_attribute("Extension") = extension;
        node.append_attribute("ContentType") = type;
    };
    auto addOverride = [&](const std::string& part, const char* type) {
        auto node = types.append_child("Override");
        node.append_attribute("PartName") = part.c_str();
        node.append_attribute("ContentType") = type;
    };
    addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    addDefault("xml", "application/xml");
    addOverride("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    for (size_t index = 1; index <= sheetCount; ++index)
        addOverride(fmt::format("/xl/worksheets/sheet{}.xml", index),
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    addOverride("/xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    addOverride("/xl/sharedStrings.xml",
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    return Serialise(doc);
}

}  // namespace

bool LooksLikeXlsx(std::span<const uint8_t> content) {
    return content.size() >= 4 && content[0] == 'P' && content[1] == 'K' && content[2] == 3 && content[3] == 4;
}

Bytes WriteXlsx(const Workbook& book) {
    if (book.SheetCount() == 0)
        RaiseSheetError(sheet_errc::kContentRefused, "工作簿没有工作表，无法生成其内容。");
    ZipWriter zip;
    zip.Add("[Content_Types].xml", ContentTypes(book.SheetCount()));
    zip.Add("_rels/.rels", Relationships({{std::string(kOfficeDocumentRel), "xl/workbook.xml"}}));
    zip.Add("xl/workbook.xml", WorkbookXml(book));
    std::vector<std::pair<std::string, std::string>> workbookRels;
    SharedStrings strings;
    size_t stringReferences = 0;
    for (size_t index = 1; index <= book.SheetCount(); ++index) {
        const std::string target = fmt::format("worksheets/sheet{}.xml", index);
        zip.Add("xl/" + target, SheetXml(book.SheetAt(index - 1), strings, stringReferences));
        workbookRels.emplace_back(std::string(kWorksheetRel), target);
    }
    workbookRels.emplace_back(std::string(kStylesRel), "styles.xml");
    workbookRels.emplace_back(std::string(kSharedStringsRel), "sharedStrings.xml");
    zip.Add("xl/_rels/workbook.xml.rels", Relationships(workbookRels));
    zip.Add("xl/styles.xml", std::string(kStyles));
    zip.Add("xl/sharedStrings.xml", strings.Xml(stringReferences));
    return zip.Finish();
}

}  // namespace torvane::suite
