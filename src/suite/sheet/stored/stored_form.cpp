#include "suite/sheet/stored/stored_form.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/formula/content_limits.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/merge_index.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/stored/byte_codec.h"
#include "suite/sheet/stored/checksum.h"
#include "suite/sheet/stored/stored_fields.h"

namespace torvane::suite {
namespace {

using stored::ByteReader;
using stored::ByteWriter;
using stored::Damaged;
using stored::RecordReader;
using stored::RecordWriter;

constexpr char kMagic[4] = {'T', 'V', 'W', 'B'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kTrailerSize = 4;

enum Kind : uint8_t { kNone = 0, kNumber = 1, kWholeNumber = 2, kText = 3, kFalse = 4, kTrue = 5, kError = 6 };
constexpr uint8_t kHasFormula = 0x10;
constexpr uint8_t kHasStyle = 0x20;
constexpr uint8_t kHidden = 0x01;
constexpr uint8_t kDate1904 = 0x01;
constexpr double kWholeLimit = 9007199254740992.0;  // 2^53: every whole double up to it has an exact int64

[[noreturn]] void Refuse(const std::string& text) { RaiseSheetError(sheet_errc::kContentRefused, text); }

template <class R>
void WriteRecord(ByteWriter& out, const R& record) {
    RecordWriter writer(out);
    writer.Record("", record);
}

template <class R>
R ReadRecord(ByteReader& in) {
    R record;
    RecordReader reader(in);
    reader.Record("", record);
    return record;
}

void WriteRef(ByteWriter& out, CellRef ref) {
    out.Varint(static_cast<uint64_t>(ref.row));
    out.Varint(static_cast<uint64_t>(ref.column));
}

CellRef ReadRef(ByteReader& in) {
    const uint64_t row = in.Varint(), column = in.Varint();
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) Damaged("a cell beyond the sheet");
    return CellRef{static_cast<int32_t>(row), static_cast<int32_t>(column)};
}

CellRange ReadRange(ByteReader& in) {
    const CellRange range{ReadRef(in), ReadRef(in)};
    if (range.first.row > range.last.row || range.first.column > range.last.column) Damaged("a range turned inside out");
    return range;
}

// --- cells -----------------------------------------------------------------------------------------

void WriteNames(ByteWriter& out, const NameTable& names) {
    out.Varint(names.Count());
    for (const DefinedName& name : names) {
        out.Text(name.name);
        out.Text(name.value);
        out.Text(name.comment);
        out.Byte(name.hidden ? kHidden : 0);
    }
}

// The kind of a value, for the tag byte before it.
uint8_t KindOf(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return kNone;
        case VarType::Double: {
            const double number = value.DoubleValue();
            // Whole numbers, the most common in reports, take a byte or two; -0 keeps its sign as a double.
            const bool negativeZero = number == 0 && std::signbit(number);
            return number == std::trunc(number) && std::fabs(number) <= kWholeLimit && !negativeZero ? kWholeNumber : kNumber;
        }
        case VarType::String: return kText;
        case VarType::Boolean: return value.BoolValue() ? kTrue : kFalse;
        case VarType::Error: return kError;
        default: RaiseError(errc::kTypeMismatch);  // the model holds no other kind
    }
}

void WriteValue(ByteWriter& out, const Variant& value, uint8_t kind) {
    switch (kind) {
        case kWholeNumber: return out.Signed(static_cast<int64_t>(value.DoubleValue()));
        case kNumber: return out.Fixed(std::bit_cast<uint64_t>(value.DoubleValue()), 8);
        case kText: return out.Text(value.StringValue());
        case kError: return out.Varint(static_cast<uint64_t>(value.ErrorCode()));
        default: return;
    }
}

void WriteCells(ByteWriter& out, const Sheet& sheet) {
    // Group the cells by row first: the layout counts a row's cells before them.
    struct Row {
        int32_t number;
        std::vector<const Cell*> cells;
    };
    std::vector<Row> rows;
    sheet.ForEachCell([&](CellRef ref, const Cell& cell) {
        if (rows.empty() || rows.back().number != ref.row) rows.push_back({ref.row, {}});
        rows.back().cells.push_back(&cell);
    });
    out.Varint(rows.size());
    int32_t previousRow = 0;
    for (const Row& row : rows) {
        out.Varint(static_cast<uint64_t>(row.number - previousRow));
        previousRow = row.number;
        out.Varint(row.cells.size());
        int32_t previousColumn = 0;
        for (const Cell* cell : row.cells) {
            out.Varint(static_cast<uint64_t>(cell->column - previousColumn));
            previousColumn = cell->column;
            const uint8_t kind = KindOf(cell->value);
            out.Byte(kind | (cell->formula.empty() ? 0 : kHasFormula) | (cell->style ? kHasStyle : 0));
            if (cell->style) out.Varint(cell->style);
            WriteValue(out, cell->value, kind);
            if (!cell->formula.empty()) out.Text(cell->formula);
        }
    }
}

void ReadNames(ByteReader& in, Workbook& book, NameScope scope) {
    const size_t count = in.Count();
    for (size_t i = 0; i < count; ++i) {
        DefinedName name;
        name.name = in.Text();
        name.value = in.Text();
        name.comment = in.Text();
        const uint8_t flags = in.Byte();
        if (flags & ~kHidden) Damaged("unknown name flags");
        name.hidden = flags & kHidden;
        if (book.Names(scope).Find(name.name)) Damaged("a name twice in one scope");
        if (name.value.empty() || name.value.front() != '=') Damaged("a name without a formula");
        book.DefineName(scope, std::move(name));
    }
}

// Reads a value, or with build false only checks it as reading it would.
Variant ReadValue(ByteReader& in, uint8_t kind, bool build = true) {
    switch (kind) {
        case kNone: return {};
        case kNumber: {
            const double number = std::bit_cast<double>(in.Fixed(8));
            if (!std::isfinite(number)) Damaged("a number that is no number");
            return number;
        }
        case kWholeNumber: {
            const int64_t whole = in.Signed();
            if (std::fabs(static_cast<double>(whole)) > kWholeLimit) Damaged("whole number out of range");
            return static_cast<double>(whole);
        }
        case kText: {
            const std::string_view text = in.TextView();
            return build ? Variant(std::string(text)) : Variant();
        }
        case kFalse: return false;
        case kTrue: return true;
        case kError: {
            const uint64_t code = in.Varint();
            if (code > 0xFFFF || !IsErrorValueCode(static_cast<int32_t>(code))) Damaged("unknown error value");
            return Variant::Error(static_cast<int32_t>(code));
        }
        default: Damaged("unknown kind of value");
    }
}

// The rows of a sheet's cells: each one's number and count of cells, before its cells. cellsLeft: what the
// workbook may still hold, checked on each row's count before its cells are made.
template <class Row>
void ForEachRow(ByteReader& in, uint64_t& cellsLeft, Row row) {
    const size_t rowCount = in.Count();
    int32_t number = 0;
    for (size_t r = 0; r < rowCount; ++r) {
        number = in.Step(number, kMaxRows);
        const size_t cellCount = in.Count();
        if (cellCount == 0) Damaged("an empty row");
        if (cellCount > cellsLeft) RaiseCellLimit(MaxWorkbookCells());
        cellsLeft -= cellCount;
        row(number, cellCount);
    }
}

// What comes before a cell's value: its column, its tag and the index of its format.
struct CellHead {
    int32_t column;
    uint8_t tag;
    uint32_t style;
};

CellHead ReadCellHead(ByteReader& in, int32_t previousColumn, uint16_t version, size_t formatCount) {
    const uint8_t knownFlags = kHasFormula | (version >= 2 ? kHasStyle : 0) | 0x0F;
    CellHead head{in.Step(previousColumn, kMaxColumns), in.Byte(), 0};
    if (head.tag & ~knownFlags) Damaged("unknown cell flags");
    if (head.tag & kHasStyle) {
        const uint64_t index = in.Varint();
        if (index == 0 || index >= formatCount) Damaged("a cell format that the workbook does not have");
        head.style = static_cast<uint32_t>(index);
    }
    return head;
}

std::string_view ReadFormula(ByteReader& in) {
    const std::string_view formula = in.TextView();
    if (formula.size() < 2 || formula.front() != '=') Damaged("a formula without its equals sign");
    return formula;
}

// Checks a sheet's cells as ReadCells reads them, and Sheet::AppendRow takes them, without making them: the
// sheets that a caller does not want are still checked whole.
void SkipCells(ByteReader& in, uint16_t version, size_t formatCount, uint64_t& cellsLeft) {
    ForEachRow(in, cellsLeft, [&](int32_t, size_t cellCount) {
        int32_t column = 0;
        for (size_t c = 0; c < cellCount; ++c) {
            const CellHead head = ReadCellHead(in, column, version, formatCount);
            column = head.column;
            (void)ReadValue(in, head.tag & 0x0F, false);
            if (head.tag & kHasFormula) (void)ReadFormula(in);
            else if ((head.tag & 0x0F) == kNone && head.style == 0) Damaged("a cell without value");
        }
    });
}

void ReadCells(ByteReader& in, Sheet& sheet, uint16_t version, size_t formatCount, uint64_t& cellsLeft) {
    ForEachRow(in, cellsLeft, [&](int32_t row, size_t cellCount) {
        std::vector<Cell> cells;
        cells.reserve(cellCount);
        int32_t column = 0;
        for (size_t c = 0; c < cellCount; ++c) {
            const CellHead head = ReadCellHead(in, column, version, formatCount);
            column = head.column;
#if defined(__cpp_aggregate_paren_init)
            // Made in its place: moving a Variant costs more than the rest of reading a cell.
            Cell& cell = cells.emplace_back(column, head.style, ReadValue(in, head.tag & 0x0F));
#else
            Cell& cell = cells.emplace_back(Cell{column, head.style, ReadValue(in, head.tag & 0x0F), {}});
#endif
            if (head.tag & kHasFormula) cell.formula = ReadFormula(in);
            else if (cell.value.IsEmpty() && head.style == 0) Damaged("a cell without value");
        }
        sheet.AppendRow(row, std::move(cells));
    });
}

// --- the design of the workbook and its sheets ----------------------------------------------------------

// Since version 4: how circles are calculated and the other workbooks' cached values, which formulas read
// after the workbook went through the store as they did before.
void WriteCalculation(ByteWriter& out, const WorkbookDesign& design) {
    out.Byte(design.calculation.iterate ? 1 : 0);
    out.Varint(static_cast<uint64_t>(design.calculation.iterateCount));
    out.Fixed(std::bit_cast<uint64_t>(design.calculation.iterateDelta), 8);
    out.Varint(design.externalBooks.size());
    for (const ExternalBook& external : design.externalBooks) {
        out.Varint(external.sheets.size());
        for (const std::string& sheet : external.sheets) out.Text(sheet);
        out.Varint(external.cells.size());
        for (const auto& [place, value] : external.cells) {
            out.Varint(place.first);
            WriteRef(out, place.second);
            const uint8_t kind = KindOf(value);
            out.Byte(kind);
            WriteValue(out, value, kind);
        }
    }
}

void ReadCalculation(ByteReader& in, WorkbookDesign& design) {
    const uint8_t iterate = in.Byte();
    if (iterate > 1) Damaged("unknown calculation flags");
    design.calculation.iterate = iterate == 1;
    const uint64_t count = in.Varint();
    if (count < 1 || count > 32767) Damaged("an iteration count out of range");
    design.calculation.iterateCount = static_cast<int32_t>(count);
    const double delta = std::bit_cast<double>(in.Fixed(8));
    if (!std::isfinite(delta) || delta < 0) Damaged("an iteration change that is no number");
    design.calculation.iterateDelta = delta;
    for (size_t books = in.Count(); books > 0; --books) {
        ExternalBook& external = design.externalBooks.emplace_back();
        for (size_t sheets = in.Count(); sheets > 0; --sheets) external.sheets.push_back(in.Text());
        for (size_t cells = in.Count(); cells > 0; --cells) {
            const uint64_t sheet = in.Varint();
            const CellRef ref = ReadRef(in);
            Variant value = ReadValue(in, in.Byte());
            if (value.IsEmpty() || !external.cells.emplace(std::pair{static_cast<size_t>(sheet), ref}, std::move(value)).second)
                Damaged("an empty or repeated cell of another workbook");
        }
    }
}

void WriteWorkbookDesign(ByteWriter& out, const Workbook& book) {
    const CellFormats& formats = book.Formats();
    const WorkbookDesign& design = book.Design();
    RecordWriter records(out);
    out.Byte(book.Date1904() ? kDate1904 : 0);
    out.Varint(formats.Count());
    for (size_t index = 0; index < formats.Count(); ++index) records.Record("", formats.At(index));
    records.Records("", formats.namedStyleFormats);
    records.Records("", formats.namedStyles);
    records.Records("", formats.differentialFormats);
    records.Record("", design.properties);
    records.Record("", design.settings);
    records.Records("", design.views);
    records.Records("", design.keptSheets);
    records.Record("", design.kept);
    WriteCalculation(out, design);
}

bool IsFormatIndex(const std::optional<int32_t>& index, size_t count) {
    return !index || (*index >= 0 && static_cast<size_t>(*index) < count);
}

void RequireKeptXml(const KeptXml& xml) {
    int32_t rank = 0;
    for (const KeptElement& element : xml.elements) {
        if (element.rank < rank || element.xml.empty()) Damaged("kept XML out of order");
        rank = element.rank;
    }
}

void RequireKeptRelationships(const std::vector<KeptRelationship>& relationships, const std::set<std::string>& parts) {
    std::set<std::string> ids;
    for (const KeptRelationship& relationship : relationships) {
        if (relationship.id.empty() || !ids.insert(relationship.id).second) Damaged("a relationship id twice");
        if (!relationship.external && !parts.contains(relationship.target)) Damaged("a relationship to no kept part");
    }
}

std::set<std::string> RequireKeptParts(const std::vector<KeptPart>& parts) {
    std::set<std::string> names, folded;
    for (const KeptPart& part : parts) {
        std::string lower = part.name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool sound = !part.name.empty() && part.name.front() != '/' && part.name.back() != '/' &&
                           part.name.find("..") == std::string::npos && part.name.find('\\') == std::string::npos;
        if (!sound || !folded.insert(lower).second) Damaged("a kept part without a sound name of its own");
        names.insert(part.name);
    }
    return names;
}

void ReadWorkbookDesign(ByteReader& in, Workbook& book) {
    const uint8_t flags = in.Byte();
    if (flags & ~kDate1904) Damaged("unknown workbook flags");
    book.SetDate1904(flags & kDate1904);
    RecordReader records(in);
    CellFormats& formats = book.Formats();
    std::vector<CellFormat> cellFormats;
    for (size_t count = in.Count(); count > 0; --count) records.Record("", cellFormats.emplace_back());
    if (cellFormats.empty()) Damaged("no default format");
    records.Records("", formats.namedStyleFormats);
    records.Records("", formats.namedStyles);
    records.Records("", formats.differentialFormats);
    const size_t styleCount = formats.namedStyleFormats.size();
    for (const CellFormat& format : cellFormats)
        if (format.namedStyle < 0 || static_cast<size_t>(format.namedStyle) >= styleCount) Damaged("a format of no named style");
    for (const NamedStyle& style : formats.namedStyles)
        if (style.format < 0 || static_cast<size_t>(style.format) >= styleCount) Damaged("a named style without its look");
    formats.Assign(std::move(cellFormats));

    WorkbookDesign& design = book.Design();
    records.Record("", design.properties);
    records.Record("", design.settings);
    records.Records("", design.views);
    records.Records("", design.keptSheets);
    records.Record("", design.kept);
    if (in.Version() >= 4) ReadCalculation(in, design);
    int32_t position = -1;
    for (const KeptSheet& sheet : design.keptSheets) {
        const bool related = std::any_of(design.kept.workbookRelationships.begin(), design.kept.workbookRelationships.end(),
                                         [&](const KeptRelationship& relationship) { return relationship.id == sheet.relationship; });
        if (sheet.position <= position || !related) Damaged("kept sheets out of order or without their part");
        position = sheet.position;
    }
    const std::set<std::string> parts = RequireKeptParts(design.kept.parts);
    RequireKeptRelationships(design.kept.packageRelationships, parts);
    RequireKeptRelationships(design.kept.workbookRelationships, parts);
    RequireKeptXml(design.kept.workbookXml);
    RequireKeptXml(design.kept.stylesXml);
}

void WriteSheetDesign(ByteWriter& out, const Sheet& sheet) {
    const SheetDesign& design = sheet.Design();
    RecordWriter records(out);
    out.Byte(static_cast<uint8_t>(design.state));
    records.Record("", design.properties);
    records.Record("", design.format);
    records.Records("", design.columns);
    out.Varint(design.rows.size());
    int32_t previousRow = 0;
    for (const auto& [row, format] : design.rows) {
        out.Varint(static_cast<uint64_t>(row - previousRow));
        previousRow = row;
        records.Record("", format);
    }
    out.Varint(design.merges.size());
    for (const CellRange& merge : design.merges) {
        WriteRef(out, merge.first);
        WriteRef(out, merge.last);
    }
    records.Records("", design.views);
    records.Record("", design.protection);
    out.Varint(design.comments.size());
    for (const auto& [ref, comment] : design.comments) {
        WriteRef(out, ref);
        records.Record("", comment);
    }
    records.Records("", design.hyperlinks);
    records.Record("", design.validations);
    records.Records("", design.conditionalFormats);
    records.Record("", design.printOptions);
    records.Record("", design.margins);
    records.Record("", design.pageSetup);
    records.Record("", design.headerFooter);
    out.Varint(sheet.RichTexts().size());
    for (const auto& [ref, runs] : sheet.RichTexts()) {
        WriteRef(out, ref);
        records.Records("", runs);
    }
    out.Varint(sheet.ArrayFormulas().size());
    for (const auto& [ref, range] : sheet.ArrayFormulas()) {
        WriteRef(out, range.first);
        WriteRef(out, range.last);
        out.Byte(sheet.IsDynamicArray(ref) ? 1 : 0);  // since version 4: the array spills
    }
    records.Record("", design.keptXml);
    records.Records("", design.keptRelationships);
    out.Varint(design.calculateAlways.size());
    for (const CellRef& ref : design.calculateAlways) WriteRef(out, ref);
}

// A sheet whose cells were skipped has design that its cells bear out (rich text, array formulas): it is
// read with its cells after all.
struct CellsNeeded {};

void ReadSheetDesign(ByteReader& in, Sheet& sheet, const Workbook& book, bool cellsRead) {
    SheetDesign& design = sheet.Design();
    RecordReader records(in);
    const uint8_t state = in.Byte();
    if (state > static_cast<uint8_t>(SheetState::VeryHidden)) Damaged("unknown sheet state");
    design.state = static_cast<SheetState>(state);
    const size_t formatCount = book.Formats().Count();
    records.Record("", design.properties);
    records.Record("", design.format);
    records.Records("", design.columns);
    int32_t lastColumn = 0;
    for (const ColumnRange& columns : design.columns) {
        if (columns.first <= lastColumn || columns.first > columns.last || columns.last > kMaxColumns ||
            !IsFormatIndex(columns.style, formatCount))
            Damaged("columns out of order or of no format");
        lastColumn = columns.last;
    }
    int32_t row = 0;
    for (size_t count = in.Count(); count > 0; --count) {
        row = in.Step(row, kMaxRows);
        const RowFormat format = ReadRecord<RowFormat>(in);
        if (!IsFormatIndex(format.style, formatCount)) Damaged("a row of no format");
        design.rows.emplace_hint(design.rows.end(), row, format);
    }
    MergeIndex merges;
    for (size_t count = in.Count(); count > 0; --count) {
        const CellRange merge = ReadRange(in);
        if (!merges.AddIfFree(merge)) Damaged("merged ranges that overlap");
        design.merges.push_back(merge);
    }
    records.Records("", design.views);
    records.Record("", design.protection);
    for (size_t count = in.Count(); count > 0; --count) {
        const CellRef ref = ReadRef(in);
        if (!design.comments.emplace(ref, ReadRecord<Comment>(in)).second) Damaged("two comments on one cell");
    }
    records.Records("", design.hyperlinks);
    records.Record("", design.validations);
    records.Records("", design.conditionalFormats);
    const size_t differentialCount = book.Formats().differentialFormats.size();
    for (const ConditionalFormat& format : design.conditionalFormats)
        for (const ConditionalRule& rule : format.rules)
            if (!IsFormatIndex(rule.differentialFormat, differentialCount)) Damaged("a rule of no differential format");
    records.Record("", design.printOptions);
    records.Record("", design.margins);
    records.Record("", design.pageSetup);
    records.Record("", design.headerFooter);
    const size_t richTexts = in.Count();
    if (richTexts > 0 && !cellsRead) throw CellsNeeded{};
    for (size_t count = richTexts; count > 0; --count) {
        const CellRef ref = ReadRef(in);
        RichText runs;
        records.Records("", runs);
        const Variant value = sheet.Value(ref);
        if (!value.IsString() || value.StringValue() != PlainText(runs) || sheet.RichTextAt(ref)) Damaged("rich text of no text cell");
        sheet.SetRichText(ref, std::move(runs));
    }
    const size_t arrayFormulas = in.Count();
    if (arrayFormulas > 0 && !cellsRead) throw CellsNeeded{};
    for (size_t count = arrayFormulas; count > 0; --count) {
        const CellRange range = ReadRange(in);
        const uint8_t dynamic = in.Version() >= 4 ? in.Byte() : 0;
        if (dynamic > 1) Damaged("unknown array formula flags");
        const std::string formula = sheet.Formula(range.first);
        if (formula.empty() || sheet.ArrayFormulas().contains(range.first)) Damaged("an array formula without its formula");
        sheet.SetArrayFormula(range, formula, sheet.Value(range.first), dynamic == 1);
    }
    records.Record("", design.keptXml);
    records.Records("", design.keptRelationships);
    RequireKeptXml(design.keptXml);
    RequireKeptRelationships(design.keptRelationships, RequireKeptParts(book.Design().kept.parts));
    if (in.Version() >= 3)
        for (size_t count = in.Count(); count > 0; --count)
            if (!design.calculateAlways.insert(ReadRef(in)).second) Damaged("a cell to calculate always twice");
}

// The workbook; with a sheet given, only that one's cells are made (CellsNeeded when another sheet's design
// needs its cells).
Workbook ReadPayload(ByteReader& in, uint16_t version, std::optional<size_t> only) {
    Workbook book;
    book.SetDisableNameProtect(true);
    uint64_t cellsLeft = MaxWorkbookCells();
    const size_t sheetCount = in.Count();
    ReadNames(in, book, NameScope::OfWorkbook());
    if (version >= 2) ReadWorkbookDesign(in, book);
    for (size_t index = 0; index < sheetCount; ++index) {
        std::string name = in.Text();
        if (!IsValidSheetName(name) || book.FindSheet(name)) Damaged("invalid or repeated sheet name");
        Sheet& sheet = book.AddSheet(std::move(name));
        ReadNames(in, book, NameScope::OfSheet(index));
        const bool cellsRead = !only || *only == index;
        if (cellsRead) ReadCells(in, sheet, version, book.Formats().Count(), cellsLeft);
        else SkipCells(in, version, book.Formats().Count(), cellsLeft);
        if (version >= 2) ReadSheetDesign(in, sheet, book, cellsRead);
    }
    if (!in.AtEnd()) Damaged("bytes after the workbook");
    book.SetDisableNameProtect(false);
    return book;
}

}  // namespace

bool LooksLikeStoredForm(std::span<const uint8_t> content) {
    return content.size() >= sizeof kMagic && std::memcmp(content.data(), kMagic, sizeof kMagic) == 0;
}

Bytes WriteStoredForm(const Workbook& book) {
    ByteWriter out;
    for (char c : kMagic) out.Byte(static_cast<uint8_t>(c));
    out.Fixed(kStoredFormVersion, 2);
    out.Fixed(0, 2);
    out.Fixed(0, 4);  // the payload length, known at the end
    out.Varint(book.SheetCount());
    WriteNames(out, book.Names());
    WriteWorkbookDesign(out, book);
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        const Sheet& sheet = book.SheetAt(index);
        out.Text(sheet.Name());
        WriteNames(out, sheet.Names());
        WriteCells(out, sheet);
        WriteSheetDesign(out, sheet);
    }
    out.PatchFixed(8, out.Out().size() - kHeaderSize, 4);
    out.Fixed(Crc32c(out.Out()), 4);
    return std::move(out.Out());
}

namespace {

struct CheckedContent {
    uint16_t version;
    std::span<const uint8_t> payload;
};

// The payload of content that is whole: ours, of a version this program reads, its length and checksum right.
CheckedContent Checked(std::span<const uint8_t> content) {
    if (!LooksLikeStoredForm(content)) Refuse(TranslatedText("这不是工作簿的存储内容。"));
    if (content.size() < kHeaderSize + kTrailerSize) Refuse(TranslatedText("工作簿内容不完整，无法读取。"));
    ByteReader header(content.first(kHeaderSize));
    header.Fixed(4);
    const auto version = static_cast<uint16_t>(header.Fixed(2));
    const auto flags = header.Fixed(2);
    const auto payloadLength = header.Fixed(4);
    if (version > kStoredFormVersion || flags != 0) Refuse(TranslatedText("工作簿内容由更新的版本保存，无法读取。"));
    if (version == 0) Damaged("version 0");
    if (payloadLength != content.size() - kHeaderSize - kTrailerSize) {
        if (payloadLength > content.size() - kHeaderSize - kTrailerSize)
            Refuse(TranslatedText("工作簿内容不完整，无法读取。"));
        Damaged("length");
    }
    ByteReader trailer(content.last(kTrailerSize));
    if (trailer.Fixed(4) != Crc32c(content.first(content.size() - kTrailerSize))) Damaged("checksum");
    return {version, content.subspan(kHeaderSize, payloadLength)};
}

Workbook Read(std::span<const uint8_t> content, std::optional<size_t> only) {
    const CheckedContent checked = Checked(content);
    try {
        ByteReader payload(checked.payload, checked.version);
        return ReadPayload(payload, checked.version, only);
    } catch (const CellsNeeded&) {
        ByteReader payload(checked.payload, checked.version);
        return ReadPayload(payload, checked.version, std::nullopt);
    } catch (const ComError& err) {
        if (err.Number() == sheet_errc::kContentRefused) throw;
        Damaged(err.Description());
    }
}

}  // namespace

Workbook ReadStoredForm(std::span<const uint8_t> content) { return Read(content, std::nullopt); }

Workbook ReadStoredSheet(std::span<const uint8_t> content, size_t sheet) { return Read(content, sheet); }

void CheckStoredForm(std::span<const uint8_t> content) { (void)Checked(content); }

}  // namespace torvane::suite
