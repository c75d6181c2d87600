#include "suite/sheet/stored/stored_form.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "suite/sheet/stored/checksum.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/model/utf8.h"

namespace torvane::suite {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'W', 'B'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kTrailerSize = 4;

enum Kind : uint8_t { kNone = 0, kNumber = 1, kWholeNumber = 2, kText = 3, kFalse = 4, kTrue = 5, kError = 6 };
constexpr uint8_t kHasFormula = 0x10;
constexpr uint8_t kHidden = 0x01;
constexpr double kWholeLimit = 9007199254740992.0;  // 2^53: every whole double up to it has an exact int64

[[noreturn]] void Refuse(const std::string& text) { RaiseSheetError(sheet_errc::kContentRefused, text); }
[[noreturn]] void Damaged(std::string_view detail) {
    Refuse("工作簿内容已损坏，无法读取（" + std::string(detail) + "）。");
}

class ByteWriter {
public:
    void Byte(uint8_t value) { out_.push_back(value); }
    void Fixed(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Varint(uint64_t value) {
        for (; value >= 0x80; value >>= 7) out_.push_back(static_cast<uint8_t>(value | 0x80));
        out_.push_back(static_cast<uint8_t>(value));
    }
    void Text(std::string_view text) {
        Varint(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void PatchFixed(size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    Bytes& Out() { return out_; }

private:
    Bytes out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    uint8_t Byte() {
        if (at_ >= bytes_.size()) Damaged("unexpected end");
        return bytes_[at_++];
    }
    uint64_t Fixed(int bytes) {
        if (bytes_.size() - at_ < static_cast<size_t>(bytes)) Damaged("unexpected end");
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(bytes_[at_ + i]) << (8 * i);
        at_ += bytes;
        return value;
    }
    uint64_t Varint() {
        if (at_ < bytes_.size() && bytes_[at_] < 0x80) return bytes_[at_++];  // most counts and steps
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = Byte();
            value |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        Damaged("number too long");
    }
    // A count of items each taking at least one byte, so that a damaged count cannot ask for more than
    // the content holds.
    size_t Count() {
        const uint64_t count = Varint();
        if (count > bytes_.size() - at_) Damaged("count beyond the content");
        return static_cast<size_t>(count);
    }
    int32_t Step(int32_t from, int32_t limit) {
        const uint64_t step = Varint();
        if (step == 0 || step > uint64_t(limit - from)) Damaged("cell out of order or beyond the sheet");
        return from + static_cast<int32_t>(step);
    }
    std::string Text() {
        const size_t length = Count();
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        if (!IsValidUtf8(text)) Damaged("text that is no UTF-8");
        return text;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

void WriteNames(ByteWriter& out, const NameTable& names) {
    out.Varint(names.Count());
    for (const DefinedName& name : names) {
        out.Text(name.name);
        out.Text(name.value);
        out.Text(name.comment);
        out.Byte(name.hidden ? kHidden : 0);
    }
}

void WriteValue(ByteWriter& out, const Variant& value, uint8_t formulaFlag) {
    switch (value.Type()) {
        case VarType::Empty: return out.Byte(kNone | formulaFlag);
        case VarType::Double: {
            const double number = value.DoubleValue();
            // Whole numbers, the most common in reports, take a byte or two; -0 keeps its sign as a double.
            const bool negativeZero = number == 0 && std::signbit(number);
            if (number == std::trunc(number) && std::fabs(number) <= kWholeLimit && !negativeZero) {
                out.Byte(kWholeNumber | formulaFlag);
                const auto whole = static_cast<int64_t>(number);
                return out.Varint((static_cast<uint64_t>(whole) << 1) ^ static_cast<uint64_t>(whole >> 63));
            }
            out.Byte(kNumber | formulaFlag);
            return out.Fixed(std::bit_cast<uint64_t>(number), 8);
        }
        case VarType::String:
            out.Byte(kText | formulaFlag);
            return out.Text(value.StringValue());
        case VarType::Boolean: return out.Byte((value.BoolValue() ? kTrue : kFalse) | formulaFlag);
        case VarType::Error:
            out.Byte(kError | formulaFlag);
            return out.Varint(static_cast<uint64_t>(value.ErrorCode()));
        default: RaiseError(errc::kTypeMismatch);  // the model holds no other kind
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
            const uint8_t formulaFlag = cell->formula.empty() ? 0 : kHasFormula;
            WriteValue(out, cell->value, formulaFlag);
            if (formulaFlag) out.Text(cell->formula);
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

Variant ReadValue(ByteReader& in, uint8_t kind) {
    switch (kind) {
        case kNone: return {};
        case kNumber: {
            const double number = std::bit_cast<double>(in.Fixed(8));
            if (!std::isfinite(number)) Damaged("a number that is no number");
            return number;
        }
        case kWholeNumber: {
            const uint64_t zigzag = in.Varint();
            const auto whole = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
            if (std::fabs(static_cast<double>(whole)) > kWholeLimit) Damaged("whole number out of range");
            return static_cast<double>(whole);
        }
        case kText: return in.Text();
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

void ReadCells(ByteReader& in, Sheet& sheet) {
    const size_t rowCount = in.Count();
    int32_t row = 0;
    for (size_t r = 0; r < rowCount; ++r) {
        row = in.Step(row, kMaxRows);
        const size_t cellCount = in.Count();
        if (cellCount == 0) Damaged("an empty row");
        std::vector<Cell> cells;
        cells.reserve(cellCount);
        int32_t column = 0;
        for (size_t c = 0; c < cellCount; ++c) {
            column = in.Step(column, kMaxColumns);
            const uint8_t tag = in.Byte();
            if (tag & ~(kHasFormula | 0x0F)) Damaged("unknown cell flags");
#if defined(__cpp_aggregate_paren_init)
            // Made in its place: moving a Variant costs more than the rest of reading a cell.
            Cell& cell = cells.emplace_back(column, ReadValue(in, tag & 0x0F));
#else
            Cell& cell = cells.emplace_back(Cell{column, ReadValue(in, tag & 0x0F), {}});
#endif
            if (tag & kHasFormula) {
                cell.formula = in.Text();
                if (cell.formula.size() < 2 || cell.formula.front() != '=') Damaged("a formula without its equals sign");
            } else if (cell.value.IsEmpty()) {
                Damaged("a cell without value");
            }
        }
        sheet.AppendRow(row, std::move(cells));
    }
}

Workbook ReadPayload(ByteReader& in) {
    Workbook book;
    book.SetDisableNameProtect(true);
    const size_t sheetCount = in.Count();
    ReadNames(in, book, NameScope::OfWorkbook());
    for (size_t index = 0; index < sheetCount; ++index) {
        std::string name = in.Text();
        if (!IsValidSheetName(name) || book.FindSheet(name)) Damaged("invalid or repeated sheet name");
        Sheet& sheet = book.AddSheet(std::move(name));
        ReadNames(in, book, NameScope::OfSheet(index));
        ReadCells(in, sheet);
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
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        const Sheet& sheet = book.SheetAt(index);
        out.Text(sheet.Name());
        WriteNames(out, sheet.Names());
        WriteCells(out, sheet);
    }
    out.PatchFixed(8, out.Out().size() - kHeaderSize, 4);
    out.Fixed(Crc32c(out.Out()), 4);
    return std::move(out.Out());
}

Workbook ReadStoredForm(std::span<const uint8_t> content) {
    if (!LooksLikeStoredForm(content)) Refuse("这不是工作簿的存储内容。");
    if (content.size() < kHeaderSize + kTrailerSize) Refuse("工作簿内容不完整，无法读取。");
    ByteReader header(content.first(kHeaderSize));
    header.Fixed(4);
    const auto version = header.Fixed(2);
    const auto flags = header.Fixed(2);
    const auto payloadLength = header.Fixed(4);
    if (version > kStoredFormVersion || flags != 0) Refuse("工作簿内容由更新的版本保存，无法读取。");
    if (version == 0) Damaged("version 0");
    if (payloadLength != content.size() - kHeaderSize - kTrailerSize) {
        if (payloadLength > content.size() - kHeaderSize - kTrailerSize) Refuse("工作簿内容不完整，无法读取。");
        Damaged("length");
    }
    ByteReader trailer(content.last(kTrailerSize));
    if (trailer.Fixed(4) != Crc32c(content.first(content.size() - kTrailerSize))) Damaged("checksum");
    ByteReader payload(content.subspan(kHeaderSize, payloadLength));
    try {
        return ReadPayload(payload);
    } catch (const ComError& err) {
        if (err.Number() == sheet_errc::kContentRefused) throw;
        Damaged(err.Description());
    }
}

}  // namespace torvane::suite
