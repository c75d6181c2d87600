// Reading a worksheet part. The part is inflated and scanned piece by piece: its cells and merged ranges,
// which may be a million and fifty thousand, are read as they come; the rest of the part, small beside
// them, is gathered and read as a tree. The cells of a row are gathered and handed to the sheet as one row,
// which is how a sheet of many thousand cells loads quickly; a row that is out of order (some writers do
// that) takes its cells one by one.
#include <array>
#include <charconv>
#include <iterator>
#include <map>

#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/merge_index.h"
#include "suite/sheet/model/number_format.h"
#include "suite/sheet/model/number_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/xlsx/date_cells.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/package.h"
#include "suite/sheet/xlsx/shared_formula.h"
#include "suite/sheet/xlsx/sheet_part.h"
#include "suite/sheet/xlsx/strict_names.h"
#include "suite/sheet/xlsx/worksheet_order.h"
#include "suite/sheet/xlsx/xml_scanner.h"

namespace torvane::suite::ooxml {
namespace {

bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

std::string_view LocalNameOf(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct CellValueRead {
    Variant value;
    RichText runs;      // of a rich text; few cells have them
    bool date = false;  // given as a date text, so that the cell must show a date
};

// What a cell's children say: its value's text (<v>), its inline text (<is>) and its formula (<f>).
struct CellChildren {
    bool hasValue = false;
    std::string value;
    std::optional<StringItem> inlineText;
    bool hasFormula = false;
    std::string formula;
    std::string formulaKind, formulaBlock, formulaRange;
    bool calculateAlways = false;
};

CellValueRead ReadValue(std::string_view type, CellChildren& c, SheetReading& reading) {
    const std::string_view text = c.value;
    if (type == "inlineStr") {
        // The text in <is>; a few writers put it in <v> instead.
        if (c.inlineText) return {std::move(c.inlineText->text), std::move(c.inlineText->runs), false};
        return c.hasValue ? CellValueRead{TextOf(text), {}, false} : CellValueRead{};
    }
    if (!c.hasValue) return {};
    if (type == "s") {
        const auto index = ParseNumberText(text);
        if (!index || *index < 0 || *index >= static_cast<double>(reading.strings.size())) return {};
        const auto& item = reading.strings[static_cast<size_t>(*index)];
        if (!item) return {};
        return {item->text, item->runs, false};
    }
    if (type == "str") {
        std::string value = UnescapeOoxmlText(text);
        return IsValidUtf8(value) ? CellValueRead{std::move(value), {}, false} : CellValueRead{};
    }
    if (type == "b") return {IsTrue(text), {}, false};
    if (type == "e") return {Variant::Error(ErrorValueCode(text).value_or(cell_error::kValue)), {}, false};
    if (type == "d") {
        const auto serial = IsoDateSerial(text, reading.date1904);
        return serial ? CellValueRead{*serial, {}, true} : CellValueRead{};
    }
    const auto number = ParseNumberText(text);
    return number ? CellValueRead{*number, {}, false} : CellValueRead{};
}

// The attribute as the model reads it: its escapes undone only where it has any, which few have.
std::string AttributeText(std::string_view raw) {
    return raw.find('&') == std::string_view::npos && raw.find_first_of("\t\r\n") == std::string_view::npos
               ? std::string(raw)
               : Decoded(raw, true);
}

// A format that shows the date, built on the cell's own.
uint32_t DateStyle(uint32_t style, double serial, CellFormats& formats) {
    if (IsDateFormat(formats.At(style).numberFormat)) return style;
    CellFormat format = formats.At(style);
    format.numberFormat = DateFormatFor(serial);
    format.applyNumberFormat = true;
    return formats.Add(format);
}

class SheetDataReader {
public:
    SheetDataReader(Sheet& sheet, SheetReading& reading, XmlScanner& scanner)
        : sheet_(sheet), reading_(reading), scanner_(scanner) {}

    // Reads the rows of <sheetData>, whose start tag the scanner is at, up to its end tag.
    void Read() {
        if (scanner_.SelfClosing()) return;
        int32_t rowNumber = 0;
        for (;;) {
            const XmlScanner::Token token = scanner_.Next();
            if (token == XmlScanner::Token::EndTag) return;
            if (token != XmlScanner::Token::StartTag) continue;
            if (LocalNameOf(scanner_.Name()) != "row") {
                scanner_.SkipElement();
                continue;
            }
            const auto number = ParseNumberText(scanner_.Attribute("r"));
            rowNumber = number && *number >= 1 && *number <= kMaxRows && *number == static_cast<int32_t>(*number)
                            ? static_cast<int32_t>(*number)
                            : rowNumber + 1;
            if (rowNumber > kMaxRows) {
                scanner_.SkipElement();
                continue;
            }
            ReadRowFormat(rowNumber);
            ReadRow(rowNumber);
        }
    }

private:
    struct Extra {
        CellRef ref;
        RichText runs;
        std::optional<CellRange> array;
        bool dynamic = false;  // an array formula whose array spills, marked by the cell's metadata
    };

    // The row's own format, read by the field list from an element made of the row's attributes; most rows
    // have none but their number and span.
    void ReadRowFormat(int32_t rowNumber) {
        bool any = false;
        for (const auto& [name, value] : scanner_.Attributes())
            any = any || (name != "r" && name != "spans" && LocalNameOf(name) != "dyDescent");
        if (!any) return;
        rowElement_.reset();
        pugi::xml_node row = rowElement_.append_child("row");
        for (const auto& [name, value] : scanner_.Attributes())
            row.append_attribute(std::string(name).c_str()).set_value(AttributeText(value).c_str());
        RowFormat format;
        ReadRecord(row, format);
        if (format.style && (*format.style < 0 || static_cast<size_t>(*format.style) >= reading_.formats.Count()))
            format.style.reset();
        if (!(format == RowFormat{})) sheet_.Design().rows.insert_or_assign(rowNumber, format);
    }

    // The children of the cell whose start tag the scanner is at.
    void ReadCellChildren(CellChildren& children) {
        if (scanner_.SelfClosing()) return;
        for (;;) {
            const XmlScanner::Token token = scanner_.Next();
            if (token == XmlScanner::Token::EndTag) return;
            if (token != XmlScanner::Token::StartTag) continue;
            const std::string_view name = LocalNameOf(scanner_.Name());
            if (name == "v" && !children.hasValue) {
                children.hasValue = true;
                children.value = scanner_.ElementText();
            } else if (name == "f" && !children.hasFormula) {
                children.hasFormula = true;
                children.formulaKind = scanner_.Attribute("t");
                children.formulaBlock = scanner_.Attribute("si");
                children.formulaRange = scanner_.Attribute("ref");
                children.calculateAlways = IsTrue(scanner_.Attribute("ca"));
                children.formula = scanner_.ElementText();
            } else if (name == "is" && !children.inlineText) {
                // Inline texts are rare and may hold runs: the element alone is read as a tree.
                const std::string xml = scanner_.ElementXml();
                inlineElement_.reset();
                if (!inlineElement_.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
                    scanner_.Refuse("an inline text that is no well-formed XML");
                children.inlineText = ReadStringItem(inlineElement_.first_child());
                if (!children.inlineText) children.inlineText = StringItem{};
            } else {
                scanner_.SkipElement();
            }
        }
    }

    void ReadRow(int32_t rowNumber) {
        cells_.clear();
        extras_.clear();
        if (!scanner_.SelfClosing()) ReadCells(rowNumber);
        const bool inOrder = inOrder_ && rowNumber > lastRow_;
        if (inOrder && !cells_.empty()) {
            // The row keeps the vector it is given: one of its exact size holds a sheet in the least memory.
            sheet_.AppendRow(rowNumber, std::vector<Cell>(std::make_move_iterator(cells_.begin()),
                                                          std::make_move_iterator(cells_.end())));
            lastRow_ = rowNumber;
        } else {
            for (size_t i = 0; i < cells_.size(); ++i) Place(refs_[i], cells_[i]);
        }
        refs_.clear();
        for (const Extra& extra : extras_) {
            if (!extra.runs.empty()) sheet_.SetRichText(extra.ref, extra.runs);
            if (extra.array)
                sheet_.SetArrayFormula(*extra.array, sheet_.Formula(extra.ref), sheet_.Value(extra.ref), extra.dynamic);
        }
        for (const CellRef& ref : calculateAlways_)
            if (!sheet_.Formula(ref).empty()) sheet_.Design().calculateAlways.insert(ref);
        calculateAlways_.clear();
    }

    void ReadCells(int32_t rowNumber) {
        inOrder_ = true;
        int32_t column = 0;
        for (;;) {
            const XmlScanner::Token token = scanner_.Next();
            if (token == XmlScanner::Token::EndTag) return;
            if (token != XmlScanner::Token::StartTag) continue;
            if (LocalNameOf(scanner_.Name()) != "c") {
                scanner_.SkipElement();
                continue;
            }
            type_.clear();
            std::optional<CellRef> ref;
            uint32_t style = 0;
            bool metadata = false;
            for (const auto& [name, value] : scanner_.Attributes()) {
                if (name == "r") ref = CellRef::Parse(value);
                else if (name == "cm") metadata = true;
                else if (name == "t") type_.assign(value);
                else if (name == "s") style = ParseStyle(value);
            }
            if (!ref) ref = CellRef{rowNumber, column + 1};
            children_ = CellChildren{};
            ReadCellChildren(children_);
            if (ref->column > kMaxColumns) continue;
            inOrder_ = inOrder_ && ref->row == rowNumber && ref->column > column;
            column = ref->column;
            if (style >= reading_.formats.Count()) style = 0;

            CellValueRead read = ReadValue(type_, children_, reading_);
            if (read.date) style = DateStyle(style, read.value.DoubleValue(), reading_.formats);
            std::string formula;
            std::optional<CellRange> array;
            if (children_.hasFormula) {
                formula = Formula(children_, *ref, array);
                if (!formula.empty() && children_.calculateAlways) calculateAlways_.push_back(*ref);
            }
            if (formula.empty() && read.value.IsEmpty() && style == 0) continue;
            if (!read.runs.empty() || array) extras_.push_back({*ref, std::move(read.runs), array, array && metadata});
            cells_.push_back(Cell{ref->column, style, std::move(read.value), std::move(formula)});
            refs_.push_back(*ref);
        }
    }

    // A style index as pugixml's as_uint read it: its leading digits, 0 for none.
    static uint32_t ParseStyle(std::string_view text) {
        uint32_t style = 0;
        const char* begin = text.data();
        while (begin < text.data() + text.size() && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
        if (std::from_chars(begin, text.data() + text.size(), style).ec != std::errc()) return 0;
        return style;
    }

    // A cell of a row out of order.
    void Place(CellRef ref, const Cell& cell) {
        if (!cell.formula.empty()) sheet_.SetFormula(ref, cell.formula, cell.value);
        else sheet_.SetValue(ref, cell.value);
        sheet_.SetStyle(ref, cell.style);
        if (ref.row > lastRow_) lastRow_ = ref.row;
    }

    // The cell's formula with its equals sign; the shared formulas of Excel get their own, moved from the
    // first cell of their block.
    std::string Formula(const CellChildren& c, CellRef ref, std::optional<CellRange>& array) {
        std::string formula = UnescapeOoxmlText(c.formula);
        if (c.formulaKind == "shared") {
            const std::string block = AttributeText(c.formulaBlock);
            auto first = sharedFormulas_.find(block);
            if (!formula.empty())
                sharedFormulas_.insert_or_assign(block, std::pair{ref, formula});
            else if (first != sharedFormulas_.end())
                formula = ShiftFormula(first->second.second, ref.row - first->second.first.row,
                                       ref.column - first->second.first.column)
                              .value_or("");
        } else if (c.formulaKind == "array") {
            array = CellRange::Parse(AttributeText(c.formulaRange));
            if (array && array->first != ref) array.reset();
        }
        if (formula.empty() || !IsValidUtf8(formula)) return {};
        // Newer functions come with their prefix, which the model does not keep.
        formula = FormulaFromFile(formula);
        return formula.front() == '=' ? formula : "=" + formula;
    }

    Sheet& sheet_;
    SheetReading& reading_;
    XmlScanner& scanner_;
    int32_t lastRow_ = 0;
    bool inOrder_ = true;
    std::vector<Cell> cells_;
    std::vector<CellRef> refs_;
    std::vector<Extra> extras_;
    std::vector<CellRef> calculateAlways_;
    CellChildren children_;
    std::string type_;
    pugi::xml_document rowElement_, inlineElement_;
    // The first cell of each block of shared formulas, by the block's number.
    std::map<std::string, std::pair<CellRef, std::string>, std::less<>> sharedFormulas_;
};

void ReadColumns(pugi::xml_node cols, SheetDesign& design, size_t formatCount) {
    int32_t last = 0;
    ForEachChild(cols, "col", [&](pugi::xml_node col) {
        ColumnRange columns;
        ReadRecord(col, columns);
        // Column ranges that overlap or leave the sheet would make the written sheet one to repair.
        if (columns.first <= last || columns.first > columns.last || columns.last > kMaxColumns) return;
        if (columns.style && (*columns.style < 0 || static_cast<size_t>(*columns.style) >= formatCount)) columns.style.reset();
        last = columns.last;
        design.columns.push_back(columns);
    });
}

// The ranges of <mergeCells>, whose start tag the scanner is at, up to its end tag.
void ReadMergedRanges(XmlScanner& scanner, std::vector<CellRange>& ranges) {
    for (;;) {
        const XmlScanner::Token token = scanner.Next();
        if (token == XmlScanner::Token::EndTag) return;
        if (token != XmlScanner::Token::StartTag) continue;
        if (LocalNameOf(scanner.Name()) == "mergeCell")
            if (const auto range = CellRange::Parse(AttributeText(scanner.Attribute("ref")))) ranges.push_back(*range);
        scanner.SkipElement();
    }
}

}  // namespace

pugi::xml_document ReadSheetCells(const XmlScanner::Source& part, const std::string& name, Sheet& sheet, SheetReading& reading) {
    XmlScanner scanner(part, name);
    // The cells are the children of <sheetData>, a child of the root; what lies outside them is gathered
    // as it stands.
    std::string rest;
    bool cellsRead = false;
    int depth = 0;
    for (XmlScanner::Token token = scanner.Next(); token != XmlScanner::Token::End; token = scanner.Next()) {
        rest.append(scanner.Raw());
        if (token == XmlScanner::Token::EndTag) {
            --depth;
        } else if (token == XmlScanner::Token::StartTag) {
            const std::string_view element = scanner.Name();
            const bool isSheetData = LocalNameOf(element) == "sheetData";
            if (depth == 1 && isSheetData && !cellsRead && !scanner.SelfClosing()) {
                cellsRead = true;
                SheetDataReader(sheet, reading, scanner).Read();
                rest.append(scanner.Raw());  // the end tag
                continue;
            }
            if (depth == 1 && LocalNameOf(element) == "mergeCells" && !scanner.SelfClosing()) {
                ReadMergedRanges(scanner, reading.mergedRanges);
                rest.append(scanner.Raw());
                continue;
            }
            if (!scanner.SelfClosing()) ++depth;
        }
    }
    // The rest of the part, small beside its cells, as a tree.
    if (auto transitional = TransitionalNames(rest)) rest = std::move(*transitional);
    pugi::xml_document doc;
    const auto result = doc.load_buffer(rest.data(), rest.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) RefuseContent(name + ": " + result.description());
    return doc;
}

void ReadWorksheet(const pugi::xml_document& part, Sheet& sheet, SheetReading& reading, size_t formatCount) {
    const auto root = Child(part, "worksheet");
    SheetDesign& design = sheet.Design();
    ReadRecord(Child(root, "sheetPr"), design.properties);
    ForEachChild(Child(root, "sheetViews"), "sheetView",
                 [&](pugi::xml_node view) { ReadRecord(view, design.views.emplace_back()); });
    ReadRecord(Child(root, "sheetFormatPr"), design.format);
    ReadColumns(Child(root, "cols"), design, formatCount);
    if (auto protection = Child(root, "sheetProtection")) ReadRecord(protection, design.protection.emplace());
    // Merged ranges that overlap would make the written sheet one to repair; the first of them stands.
    MergeIndex merges;
    for (const CellRange& range : reading.mergedRanges)
        if (merges.AddIfFree(range)) design.merges.push_back(range);
    reading.mergedRanges = {};
    ForEachChild(root, "conditionalFormatting",
                 [&](pugi::xml_node format) { ReadRecord(format, design.conditionalFormats.emplace_back()); });
    const size_t differentialCount = reading.formats.differentialFormats.size();
    for (ConditionalFormat& format : design.conditionalFormats)
        for (ConditionalRule& rule : format.rules)
            if (rule.differentialFormat && (*rule.differentialFormat < 0 || static_cast<size_t>(*rule.differentialFormat) >= differentialCount))
                rule.differentialFormat.reset();
    ReadRecord(Child(root, "dataValidations"), design.validations);
    ForEachChild(Child(root, "hyperlinks"), "hyperlink",
                 [&](pugi::xml_node link) { ReadRecord(link, design.hyperlinks.emplace_back(), &reading.externalTargets); });
    ReadRecord(Child(root, "printOptions"), design.printOptions);
    ReadRecord(Child(root, "pageMargins"), design.margins);
    ReadRecord(Child(root, "pageSetup"), design.pageSetup);
    ReadRecord(Child(root, "headerFooter"), design.headerFooter);

    // The dimension is written anew from the cells, the notes' drawing from the comments.
    design.keptXml = reading.hasComments ? KeepUnmodelled(root, kWorksheetOrder, kModelledWithNotes)
                                         : KeepUnmodelled(root, kWorksheetOrder, kModelled);
}

}  // namespace torvane::suite::ooxml
