// Writing a worksheet part, element by element in the schema's order, the kept elements between them.
#include <algorithm>
#include <charconv>

#include "platform/automation/com_error.h"
#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/sheet_part.h"
#include "suite/sheet/xlsx/worksheet_order.h"

namespace torvane::suite::ooxml {
namespace {

// A text as the form keeps it, escaped only where it must be.
void WriteText(XmlWriter& xml, std::string_view text) {
    if (NeedsOoxmlEscape(text)) xml.Text(EscapeOoxmlText(text));
    else xml.Text(text);
}

// "B3" into the buffer, without the allocations of CellRef::Text, as every cell of a sheet needs one.
std::string_view RefText(CellRef ref, char (&buffer)[16]) {
    char letters[4];
    int count = 0;
    for (int32_t column = ref.column; column > 0; column = (column - 1) / 26)
        letters[count++] = static_cast<char>('A' + (column - 1) % 26);
    char* at = buffer;
    while (count > 0) *at++ = letters[--count];
    at = std::to_chars(at, buffer + sizeof buffer, ref.row).ptr;
    return std::string_view(buffer, static_cast<size_t>(at - buffer));
}

class SheetDataWriter {
public:
    SheetDataWriter(const Sheet& sheet, SheetWriting& writing, XmlWriter& xml)
        : sheet_(sheet), writing_(writing), xml_(xml), out_(xml) {}

    void Write() {
        const auto& rowFormats = sheet_.Design().rows;
        auto format = rowFormats.begin();
        int32_t openRow = 0;
        auto closeRow = [&] {
            if (openRow) xml_.Close();
            openRow = 0;
        };
        // Rows that have a format but no cells come between the rows of cells.
        auto formatsBefore = [&](int32_t row) {
            for (; format != rowFormats.end() && format->first < row; ++format) {
                OpenRow(format->first, &format->second);
                xml_.Close();
            }
        };
        sheet_.ForEachCell([&](CellRef ref, const Cell& cell) {
            if (ref.row != openRow) {
                closeRow();
                formatsBefore(ref.row);
                const RowFormat* own = format != rowFormats.end() && format->first == ref.row ? &(format++)->second : nullptr;
                OpenRow(ref.row, own);
                openRow = ref.row;
            }
            WriteCell(ref, cell);
        });
        closeRow();
        formatsBefore(kMaxRows + 1);
    }

private:
    void OpenRow(int32_t row, const RowFormat* format) {
        xml_.Open("row");
        xml_.Attribute("r", row);
        if (format) out_.Fill(*format);
    }

    void WriteCell(CellRef ref, const Cell& cell) {
        if (cell.style >= writing_.formatCount)
            RaiseError(errc::kInvalidCall, "a cell refers to a format that the workbook does not have");
        xml_.Open("c");
        char address[16];
        xml_.PlainAttribute("r", RefText(ref, address));
        if (cell.style) xml_.Attribute("s", static_cast<long long>(cell.style));
        const bool isFormula = !cell.formula.empty();
        const Variant& value = cell.value;
        switch (value.Type()) {
            case VarType::Empty:
            case VarType::Double: break;
            case VarType::String: xml_.PlainAttribute("t", isFormula ? "str" : "s"); break;
            case VarType::Boolean: xml_.PlainAttribute("t", "b"); break;
            case VarType::Error: xml_.PlainAttribute("t", "e"); break;
            default: RaiseError(errc::kTypeMismatch);  // the model holds no other kind
        }
        // A dynamic array's cell carries the first cell metadata, which says that its array spills.
        if (isFormula && sheet_.IsDynamicArray(ref)) {
            xml_.PlainAttribute("cm", "1");
            writing_.dynamicArrays = true;
        }
        // The schema puts the formula before the value.
        if (isFormula) {
            xml_.Open("f");
            if (!sheet_.Design().calculateAlways.empty() && sheet_.Design().calculateAlways.contains(ref))
                xml_.Attribute("ca", "1");
            if (auto array = sheet_.ArrayFormulas().find(ref); array != sheet_.ArrayFormulas().end()) {
                xml_.Attribute("t", "array");
                xml_.Attribute("ref", array->second.Text());
            }
            // The form keeps formulas without their equals sign, and newer functions with their prefix.
            const std::string body = FormulaForFile(std::string_view(cell.formula).substr(1));
            WriteText(xml_, body);
            xml_.Close();
        }
        switch (value.Type()) {
            case VarType::Double: {
                char digits[32];
                const auto end = std::to_chars(digits, digits + sizeof digits, value.DoubleValue()).ptr;
                Value(std::string_view(digits, static_cast<size_t>(end - digits)));
                break;
            }
            case VarType::String:
                if (isFormula) {
                    xml_.Open("v");
                    if (HasOuterBlank(value.StringValue())) xml_.Attribute("xml:space", "preserve");
                    WriteText(xml_, value.StringValue());
                    xml_.Close();
                } else {
                    const RichText* runs = sheet_.RichTexts().empty() ? nullptr : sheet_.RichTextAt(ref);
                    const size_t index = runs ? writing_.strings.Add(value.StringValue(), *runs)
                                              : writing_.strings.IndexOf(value.StringValue());
                    char digits[24];
                    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
                    Value(std::string_view(digits, static_cast<size_t>(end - digits)));
                }
                break;
            case VarType::Boolean: Value(value.BoolValue() ? "1" : "0"); break;
            case VarType::Error: Value(ErrorValueText(value.ErrorCode())); break;
            default: break;
        }
        xml_.Close();
    }

    void Value(std::string_view text) {
        xml_.Open("v");
        xml_.Text(text);
        xml_.Close();
    }

    const Sheet& sheet_;
    SheetWriting& writing_;
    XmlWriter& xml_;
    XmlOut out_;
};

// The rectangle that the cells cover, as spreadsheet programs note it before the cells.
std::string Dimension(const Sheet& sheet) {
    CellRef first{kMaxRows, kMaxColumns}, last{1, 1};
    bool any = false;
    sheet.ForEachCell([&](CellRef ref, const Cell&) {
        first = {std::min(first.row, ref.row), std::min(first.column, ref.column)};
        last = {std::max(last.row, ref.row), std::max(last.column, ref.column)};
        any = true;
    });
    return any ? CellRange{first, last}.Text() : "A1";
}

}  // namespace

size_t SharedStringTable::IndexOf(const std::string& text) {
    ++references_;
    auto [it, added] = index_.try_emplace(text, entries_.size());
    if (added) entries_.push_back({&it->first, nullptr});
    return it->second;
}

size_t SharedStringTable::Add(const std::string& text, const RichText& runs) {
    ++references_;
    richTexts_.push_back(std::make_unique<std::string>(text));
    entries_.push_back({richTexts_.back().get(), &runs});
    return entries_.size() - 1;
}

std::string SharedStringTable::Xml() const {
    XmlWriter xml("sst", kMainNs);
    xml.Attribute("count", static_cast<long long>(references_));
    xml.Attribute("uniqueCount", static_cast<long long>(entries_.size()));
    for (const Entry& entry : entries_) {
        xml.Open("si");
        WriteStringItem(xml, *entry.text, entry.runs);
        xml.Close();
    }
    return xml.Finish();
}

std::string WorksheetXml(const Sheet& sheet, SheetWriting& writing) {
    const SheetDesign& design = sheet.Design();
    XmlWriter xml("worksheet", kMainNs);
    xml.Attribute("xmlns:r", kRelationshipsNs);
    WriteRootAttributes(xml, design.keptXml, {"xmlns", "xmlns:r"});
    KeptElementWriter kept(design.keptXml, xml);
    XmlOut out(xml, &writing.addExternal);
    auto element = [&](std::string_view name) -> XmlOut& {
        kept.Before(RankOf(kWorksheetOrder, name));
        return out;
    };
    // A list of records in an element of its own, which is left out when the list is empty.
    auto list = [&](const char* container, const char* item, const auto& records) {
        if (records.empty()) return;
        element(container);
        xml.Open(container);
        out.Records(item, records);
        xml.Close();
    };
    element("sheetPr").Record("sheetPr", design.properties);
    element("dimension");
    xml.Empty("dimension", {{"ref", Dimension(sheet)}});
    list("sheetViews", "sheetView", design.views);
    element("sheetFormatPr").Record("sheetFormatPr", design.format);
    if (!design.columns.empty()) {
        element("cols");
        xml.Open("cols");
        for (const ColumnRange& columns : design.columns) {
            if (columns.style && (*columns.style < 0 || static_cast<size_t>(*columns.style) >= writing.formatCount))
                RaiseError(errc::kInvalidCall, "a column refers to a format that the workbook does not have");
            out.Element("col", columns);
        }
        xml.Close();
    }
    element("sheetData");
    xml.Open("sheetData");
    SheetDataWriter(sheet, writing, xml).Write();
    xml.Close();
    element("sheetProtection").Record("sheetProtection", design.protection);
    if (!design.merges.empty()) {
        element("mergeCells");
        xml.Open("mergeCells");
        xml.Attribute("count", static_cast<long long>(design.merges.size()));
        for (const CellRange& merge : design.merges) xml.Empty("mergeCell", {{"ref", merge.Text()}});
        xml.Close();
    }
    element("conditionalFormatting").Records("conditionalFormatting", design.conditionalFormats);
    if (!design.validations.rules.empty()) element("dataValidations").Record("dataValidations", design.validations);
    list("hyperlinks", "hyperlink", design.hyperlinks);
    element("printOptions").Record("printOptions", design.printOptions);
    element("pageMargins").Record("pageMargins", design.margins);
    element("pageSetup").Record("pageSetup", design.pageSetup);
    element("headerFooter").Record("headerFooter", design.headerFooter);
    if (!writing.commentsDrawing.empty()) {
        element("legacyDrawing");
        xml.Empty("legacyDrawing", {{"r:id", writing.commentsDrawing}});
    }
    kept.Rest();
    return xml.Finish();
}

}  // namespace torvane::suite::ooxml
