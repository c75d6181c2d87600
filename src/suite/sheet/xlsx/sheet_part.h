// A worksheet part of the current form: its cells (values, formulas, formats, rich text), its rows and
// columns, and the rest of the sheet's design, in the order that the form's schema gives the part's
// elements. Elements that the model does not hold are kept where they stood.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "suite/sheet/model/workbook.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/string_items.h"
#include "suite/sheet/xlsx/xml_scanner.h"

namespace torvane::suite::ooxml {

struct SheetReading {
    // The shared strings by index; empty where an item is no text the model takes.
    const std::vector<std::optional<StringItem>>& strings;
    // The workbook's formats, which a date given as text may need one more of.
    CellFormats& formats;
    bool date1904 = false;
    // The sheet's relationships to outside addresses, which its hyperlinks point at.
    const RelationshipTargets& externalTargets;
    // With comments, the sheet's legacy drawing is the drawing of their notes.
    bool hasComments = false;
    // The merged ranges as the part lists them, which may be tens of thousands and are read with the cells.
    std::vector<CellRange> mergedRanges;
};

// Reads the cells of the part (named name) into the sheet as the part goes, and gives the rest of the part,
// without them, as a tree; fails for a part that is no well-formed XML.
[[nodiscard]] pugi::xml_document ReadSheetCells(const XmlScanner::Source& part, const std::string& name, Sheet& sheet,
                                                SheetReading& reading);
// Reads the rest of the part into the sheet; formatCount is the number of the workbook's formats before its
// cells were read, which the columns' formats must be among.
void ReadWorksheet(const pugi::xml_document& rest, Sheet& sheet, SheetReading& reading, size_t formatCount);

class SharedStringTable {
public:
    // The index of a plain text, which is filed once however many cells hold it.
    size_t IndexOf(const std::string& text);
    // The index of a rich text, filed for its cell alone.
    size_t Add(const std::string& text, const RichText& runs);
    [[nodiscard]] std::string Xml() const;

private:
    struct Entry {
        const std::string* text;  // points into index_ or at the rich text's own copy
        const RichText* runs;
    };
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::unique_ptr<std::string>> richTexts_;
    std::vector<Entry> entries_;
    size_t references_ = 0;
};

struct SheetWriting {
    SharedStringTable& strings;
    size_t formatCount = 1;
    AddExternalRelationship& addExternal;
    // The id of the relationship to the drawing of the sheet's notes; empty when it has no comments.
    std::string commentsDrawing;
    // Set when a cell of the sheet is a dynamic array, whose metadata the workbook must then carry.
    bool dynamicArrays = false;
};

[[nodiscard]] std::string WorksheetXml(const Sheet& sheet, SheetWriting& writing);

}  // namespace torvane::suite::ooxml
