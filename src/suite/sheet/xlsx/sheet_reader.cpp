// Reading a worksheet part. The cells of a row are gathered and handed to the sheet as one row, which is
// how a sheet of many thousand cells loads quickly; a row that is out of order (some writers do that)
// takes its cells one by one.
#include <array>
#include <map>

#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_format.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/model/utf8.h"
#include "suite/sheet/xlsx/date_cells.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/ooxml_text.h"
#include "suite/sheet/xlsx/sheet_part.h"
#include "suite/sheet/xlsx/shared_formula.h"
#include "suite/sheet/xlsx/worksheet_order.h"

namespace torvane::suite::ooxml {
namespace {

bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

struct CellValueRead {
    Variant value;
    RichText runs;      // of a rich text; few cells have them
    bool date = false;  // given as a date text, so that the cell must show a date
};

CellValueRead ReadValue(std::string_view type, pugi::xml_node c, SheetReading& reading) {
    const auto v = Child(c, "v");
    const std::string_view text = v.text().get();
    if (type == "inlineStr") {
        // The text in <is>; a few writers put it in <v> instead.
        if (auto is = Child(c, "is")) {
            auto item = ReadStringItem(is);
            if (!item) return {};
            return {std::move(item->text), std::move(item->runs), false};
        }
        return v ? CellValueRead{TextOf(text), {}, false} : CellValueRead{};
    }
    if (!v) return {};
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
    SheetDataReader(Sheet& sheet, SheetReading& reading) : sheet_(sheet), reading_(reading) {}

    void Read(pugi::xml_node data) {
        int32_t rowNumber = 0;
        ForEachChild(data, "row", [&](pugi::xml_node row) {
            const auto number = ParseNumberText(row.attribute("r").value());
            rowNumber = number && *number >= 1 && *number <= kMaxRows && *number == static_cast<int32_t>(*number)
                            ? static_cast<int32_t>(*number)
                            : rowNumber + 1;
            if (rowNumber > kMaxRows) return;
            RowFormat format;
            ReadRecord(row, format);
            if (format.style && (*format.style < 0 || static_cast<size_t>(*format.style) >= reading_.formats.Count()))
                format.style.reset();
            if (!(format == RowFormat{})) sheet_.Design().rows.insert_or_assign(rowNumber, format);
            ReadRow(row, rowNumber);
        });
    }

private:
    struct Extra {
        CellRef ref;
        RichText runs;
        std::optional<CellRange> array;
        bool dynamic = false;  // an array formula whose array spills, marked by the cell's metadata
    };

    void ReadRow(pugi::xml_node row, int32_t rowNumber) {
        // The row keeps the vector it is given: one of its exact size holds a sheet in the least memory.
        size_t count = 0;
        ForEachChild(row, "c", [&](pugi::xml_node) { ++count; });
        cells_ = std::vector<Cell>();
        cells_.reserve(count);
        extras_.clear();
        bool inOrder = rowNumber > lastRow_;
        int32_t column = 0;
        ForEachChild(row, "c", [&](pugi::xml_node c) {
            std::string_view address, type;
            uint32_t style = 0;
            bool metadata = false;
            for (pugi::xml_attribute attribute : c.attributes()) {
                const std::string_view name = attribute.name();
                if (name == "r") address = attribute.value();
                else if (name == "cm") metadata = true;
                else if (name == "t") type = attribute.value();
                else if (name == "s") style = static_cast<uint32_t>(attribute.as_uint(0));
            }
            auto ref = CellRef::Parse(address);
            if (!ref) ref = CellRef{rowNumber, column + 1};
            if (ref->column > kMaxColumns) return;
            inOrder = inOrder && ref->row == rowNumber && ref->column > column;
            column = ref->column;
            if (style >= reading_.formats.Count()) style = 0;

            CellValueRead read = ReadValue(type, c, reading_);
            if (read.date) style = DateStyle(style, read.value.DoubleValue(), reading_.formats);
            std::string formula;
            std::optional<CellRange> array;
            if (const auto f = Child(c, "f")) formula = Formula(f, *ref, array);
            if (formula.empty() && read.value.IsEmpty() && style == 0) return;
            if (!read.runs.empty() || array) extras_.push_back({*ref, std::move(read.runs), array, array && metadata});
            cells_.push_back(Cell{ref->column, style, std::move(read.value), std::move(formula)});
            refs_.push_back(*ref);
        });
        if (inOrder && !cells_.empty()) {
            sheet_.AppendRow(rowNumber, std::move(cells_));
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
    std::string Formula(pugi::xml_node f, CellRef ref, std::optional<CellRange>& array) {
        std::string formula = UnescapeOoxmlText(f.text().get());
        const std::string_view kind = f.attribute("t").value();
        if (kind == "shared") {
            const std::string_view block = f.attribute("si").value();
            auto first = sharedFormulas_.find(block);
            if (!formula.empty())
                sharedFormulas_.insert_or_assign(std::string(block), std::pair{ref, formula});
            else if (first != sharedFormulas_.end())
                formula = ShiftFormula(first->second.second, ref.row - first->second.first.row,
                                       ref.column - first->second.first.column)
                              .value_or("");
        } else if (kind == "array") {
            array = CellRange::Parse(f.attribute("ref").value());
            if (array && array->first != ref) array.reset();
        }
        if (formula.empty() || !IsValidUtf8(formula)) return {};
        // Newer functions come with their prefix, which the model does not keep.
        formula = FormulaFromFile(formula);
        return formula.front() == '=' ? formula : "=" + formula;
    }

    Sheet& sheet_;
    SheetReading& reading_;
    int32_t lastRow_ = 0;
    std::vector<Cell> cells_;
    std::vector<CellRef> refs_;
    std::vector<Extra> extras_;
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

}  // namespace

void ReadWorksheet(const pugi::xml_document& part, Sheet& sheet, SheetReading& reading) {
    const auto root = Child(part, "worksheet");
    SheetDesign& design = sheet.Design();
    ReadRecord(Child(root, "sheetPr"), design.properties);
    ForEachChild(Child(root, "sheetViews"), "sheetView",
                 [&](pugi::xml_node view) { ReadRecord(view, design.views.emplace_back()); });
    ReadRecord(Child(root, "sheetFormatPr"), design.format);
    ReadColumns(Child(root, "cols"), design, reading.formats.Count());
    SheetDataReader(sheet, reading).Read(Child(root, "sheetData"));
    if (auto protection = Child(root, "sheetProtection")) ReadRecord(protection, design.protection.emplace());
    // Merged ranges that overlap would make the written sheet one to repair; the first of them stands.
    ForEachChild(Child(root, "mergeCells"), "mergeCell", [&](pugi::xml_node merge) {
        const auto range = CellRange::Parse(merge.attribute("ref").value());
        if (!range) return;
        for (const CellRange& earlier : design.merges)
            if (earlier.Overlaps(*range)) return;
        design.merges.push_back(*range);
    });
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
