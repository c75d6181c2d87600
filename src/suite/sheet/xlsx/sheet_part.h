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
};

// Reads the part into the sheet; fails only for a sheet that the model cannot hold at all.
void ReadWorksheet(const pugi::xml_document& part, Sheet& sheet, SheetReading& reading);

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
