#include "suite/sheet/model/sheet.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

auto ColumnLess = [](const Cell& cell, int32_t column) { return cell.column < column; };

Variant NumberValue(double number) {
    if (!std::isfinite(number)) return ErrorValue(cell_error::kNum);
    return number;
}

// Whether the value is of a kind that SetValue keeps as it is.
bool IsModelValue(const Variant& value) {
    switch (value.Type()) {
        case VarType::Double: return std::isfinite(value.DoubleValue());
        case VarType::String:
        case VarType::Boolean: return true;
        case VarType::Error: return IsErrorValueCode(value.ErrorCode());
        default: return false;
    }
}

// Texts travel into XML and on to other programs, which refuse malformed text: such text is refused here,
// where it comes in, rather than written where it would spoil the workbook.
const Variant& RequireUtf8(const Variant& value) {
    if (value.IsString() && !IsValidUtf8(value.StringValue()))
        RaiseSheetError(sheet_errc::kInvalidText, TranslatedText("文本不是有效的 UTF-8 编码，不能写入单元格。"));
    return value;
}

}  // namespace

Variant CellValueOf(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null: return {};
        case VarType::Integer: return static_cast<double>(value.IntegerValue());
        case VarType::Long: return static_cast<double>(value.LongValue());
        case VarType::Double: return NumberValue(value.DoubleValue());
        case VarType::Date: return NumberValue(value.DateValue().Serial());
        case VarType::Boolean: return value;
        case VarType::String: return RequireUtf8(value);
        case VarType::Error:
            return IsErrorValueCode(value.ErrorCode()) ? value : ErrorValue(cell_error::kValue);
        case VarType::Object:
        case VarType::Bytes:
        case VarType::Array: break;
    }
    RaiseError(errc::kTypeMismatch);
}

const Cell* Sheet::Find(CellRef ref) const {
    const Rows::value_type* row = lastRowFound_.Get();
    if (!row || row->first != ref.row) {
        const auto found = rows_.find(ref.row);
        if (found == rows_.end()) return nullptr;
        row = &*found;
        lastRowFound_.Set(row);
    }
    const auto& cells = row->second;
    auto it = std::lower_bound(cells.begin(), cells.end(), ref.column, ColumnLess);
    return it != cells.end() && it->column == ref.column ? &*it : nullptr;
}

Variant Sheet::Value(CellRef ref) const {
    const Cell* cell = Find(ref);
    return cell ? cell->value : Variant();
}

std::string Sheet::Formula(CellRef ref) const {
    const Cell* cell = Find(ref);
    return cell ? cell->formula : std::string();
}

Cell* Sheet::FindMutable(CellRef ref) {
    // Only this sheet's own cells reach here, so dropping the const of Find's answer is sound.
    return const_cast<Cell*>(Find(ref));
}

Cell& Sheet::Place(CellRef ref) {
    if (ref.row < 1 || ref.row > kMaxRows || ref.column < 1 || ref.column > kMaxColumns)
        RaiseError(errc::kSubscriptOutOfRange);
    auto& cells = rows_[ref.row];
    if (cells.empty() || cells.back().column < ref.column) {
        ++cellCount_;
        return cells.emplace_back(Cell{ref.column, 0, {}, {}});
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), ref.column, ColumnLess);
    if (it != cells.end() && it->column == ref.column) return *it;
    ++cellCount_;
    return *cells.insert(it, Cell{ref.column, 0, {}, {}});
}

void Sheet::SetValue(CellRef ref, const Variant& value) {
    Variant cellValue = CellValueOf(value);
    if (cellValue.IsEmpty()) return Clear(ref);
    Cell& cell = Place(ref);
    // The same text typed again keeps its runs: nothing about it changed.
    const bool sameText = cell.formula.empty() && cellValue.IsString() && cell.value == cellValue;
    if (!cell.formula.empty() && !design_.calculateAlways.empty()) design_.calculateAlways.erase(ref);
    cell.value = std::move(cellValue);
    cell.formula.clear();
    if (!sameText) richTexts_.erase(ref);
    arrayFormulas_.erase(ref);
    dynamicArrays_.erase(ref);
}

void Sheet::SetFormula(CellRef ref, std::string_view formula, const Variant& cachedValue) {
    if (formula.empty() || formula == "=") return SetValue(ref, cachedValue);
    Variant cellValue = CellValueOf(cachedValue);
    if (!IsValidUtf8(formula))
        RaiseSheetError(sheet_errc::kInvalidText, TranslatedText("公式不是有效的 UTF-8 编码，不能写入单元格。"));
    Cell& cell = Place(ref);
    cell.value = std::move(cellValue);
    cell.formula = formula.front() == '=' ? std::string(formula) : fmt::format("={}", formula);
    richTexts_.erase(ref);
    arrayFormulas_.erase(ref);
    dynamicArrays_.erase(ref);
}

void Sheet::SetCachedValue(CellRef ref, const Variant& value) {
    Variant cellValue = CellValueOf(value);
    Cell* cell = FindMutable(ref);
    if (cell && !cell->formula.empty()) cell->value = std::move(cellValue);
}

uint32_t Sheet::Style(CellRef ref) const {
    const Cell* cell = Find(ref);
    return cell ? cell->style : 0;
}

void Sheet::SetStyle(CellRef ref, uint32_t style) {
    if (style == 0 && !Find(ref)) return;
    Place(ref).style = style;
    DropIfBare(ref);
}

void Sheet::SetRichText(CellRef ref, RichText text) {
    std::string plain = PlainText(text);
    const bool rich = !plain.empty() && !(text.size() == 1 && text.front().font == Font{});
    SetValue(ref, Variant(std::move(plain)));
    if (rich) richTexts_.insert_or_assign(ref, std::move(text));
    else richTexts_.erase(ref);
}

const RichText* Sheet::RichTextAt(CellRef ref) const {
    auto it = richTexts_.find(ref);
    return it == richTexts_.end() ? nullptr : &it->second;
}

void Sheet::SetArrayFormula(CellRange range, std::string_view formula, const Variant& cachedValue, bool dynamic) {
    SetFormula(range.first, formula, cachedValue);
    if (Formula(range.first).empty()) return;
    arrayFormulas_.insert_or_assign(range.first, range);
    if (dynamic) dynamicArrays_.insert(range.first);
}

void Sheet::SetSpillArea(CellRange range) {
    const Cell* cell = Find(range.first);
    if (!cell || cell->formula.empty()) return;
    arrayFormulas_.insert_or_assign(range.first, range);
    dynamicArrays_.insert(range.first);
}

void Sheet::DropIfBare(CellRef ref) {
    const Cell* cell = Find(ref);
    if (!cell || cell->style != 0 || !cell->value.IsEmpty() || !cell->formula.empty()) return;
    auto row = rows_.find(ref.row);
    auto& cells = row->second;
    cells.erase(std::lower_bound(cells.begin(), cells.end(), ref.column, ColumnLess));
    --cellCount_;
    if (cells.empty()) {
        lastRowFound_.Set(nullptr);
        rows_.erase(row);
    }
}

void Sheet::AppendRow(int32_t row, std::vector<Cell> cells) {
    const bool rowInOrder = row >= 1 && row <= kMaxRows && (rows_.empty() || rows_.rbegin()->first < row);
    if (!rowInOrder || cells.empty()) RaiseError(errc::kInvalidCall, "row out of order");
    int32_t previous = 0;
    for (const Cell& cell : cells) {
        const bool inOrder = cell.column > previous && cell.column <= kMaxColumns;
        const bool formulaSound = cell.formula.empty() || cell.formula.front() == '=';
        const bool valueSound =
            cell.value.IsEmpty() ? !cell.formula.empty() || cell.style != 0 : IsModelValue(cell.value);
        if (!inOrder || !formulaSound || !valueSound) RaiseError(errc::kInvalidCall, "cell out of order or unsound");
        previous = cell.column;
    }
    cellCount_ += cells.size();
    rows_.emplace_hint(rows_.end(), row, std::move(cells));
}

void Sheet::Clear(CellRef ref) {
    richTexts_.erase(ref);
    if (!design_.calculateAlways.empty()) design_.calculateAlways.erase(ref);
    arrayFormulas_.erase(ref);
    dynamicArrays_.erase(ref);
    Cell* cell = FindMutable(ref);
    if (!cell) return;
    cell->value = Variant();
    cell->formula.clear();
    DropIfBare(ref);
}

}  // namespace torvane::suite
