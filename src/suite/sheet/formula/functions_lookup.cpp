// Lookup and reference: finding a value in a column, row or table (VLOOKUP, HLOOKUP, LOOKUP, MATCH), taking
// a part of an area (INDEX, OFFSET), references from text (INDIRECT, and the suite's REF, which reads a
// cell or name of another sheet of the report), and where an area lies (ROW, COLUMN, ROWS, COLUMNS).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

// One row or column of an area or array, read by position from 0.
class Line {
public:
    Line(Matrix values, bool alongRow, int32_t fixed, int32_t size)
        : values_(std::move(values)), alongRow_(alongRow), fixed_(fixed), size_(size) {}
    [[nodiscard]] int32_t Size() const { return size_; }
    // The part that holds something: past it every position is empty.
    [[nodiscard]] int32_t Kept() const {
        return std::min(size_, alongRow_ ? values_->KeptColumns() : values_->KeptRows());
    }
    [[nodiscard]] const Variant& At(int32_t position) const {
        return alongRow_ ? values_->At(fixed_, position) : values_->At(position, fixed_);
    }
    // The index of the values by value that the recalculation keeps for the whole area this line lies in,
    // and that area's width: the places of the index are counted row by row across it.
    void Indexed(const CriteriaIndex* index, int32_t areaColumns) {
        index_ = index;
        areaColumns_ = areaColumns;
    }
    [[nodiscard]] const CriteriaIndex* Index() const { return index_; }
    // The position in this line of a place of the index; nothing for a place in another line of the area.
    [[nodiscard]] std::optional<int32_t> PositionOf(int64_t place) const {
        const auto row = static_cast<int32_t>(place / areaColumns_), column = static_cast<int32_t>(place % areaColumns_);
        if ((alongRow_ ? row : column) != fixed_) return std::nullopt;
        return alongRow_ ? column : row;
    }

private:
    Matrix values_;
    bool alongRow_;
    int32_t fixed_, size_;
    const CriteriaIndex* index_ = nullptr;
    int32_t areaColumns_ = 1;
};

// The column (or, alongRow, the row) at that index from 0 of an area or array.
Line LineOf(FormulaEvaluator& evaluator, const Operand& table, bool alongRow, int32_t index) {
    if (const auto* area = std::get_if<Area>(&table)) {
        // A table that a recalculation keeps is read once for all the lookups into it, and its index by
        // value finds exact matches without a walk; another table is read only in the line searched.
        if (Matrix kept = evaluator.KeptArray(*area)) {
            Line line(kept, alongRow, index, alongRow ? area->Columns() : area->Rows());
            line.Indexed(evaluator.KeptIndex(*area), area->Columns());
            return line;
        }
        Area part = *area;
        if (alongRow)
            part.first.row = part.last.row = area->first.row + index;
        else
            part.first.column = part.last.column = area->first.column + index;
        return Line(evaluator.ToMatrix(part), alongRow, 0, alongRow ? area->Columns() : area->Rows());
    }
    const Matrix& matrix = std::get<Matrix>(table);
    return Line(matrix, alongRow, index, alongRow ? matrix->Columns() : matrix->Rows());
}

// What a lookup compares: an empty cell looked up matches nothing.
Variant LookupValue(const Variant& value) { return value.IsEmpty() ? ErrorOf(cell_error::kNA) : value; }

bool SameKind(const Variant& a, const Variant& b) {
    const bool numberA = a.Type() == VarType::Double, numberB = b.Type() == VarType::Double;
    if (numberA || numberB) return numberA && numberB;
    return a.Type() == b.Type();
}

// The first position holding a text or number, from the places of the area's index: a text's places are
// those of its upper case, a number's those near it; each is checked as the walk would check it.
std::optional<int32_t> FindIndexed(FormulaEvaluator& evaluator, const Line& line, const Variant& wanted,
                                   const std::string& folded) {
    const CriteriaIndex& index = *line.Index();
    std::optional<int32_t> first;
    auto consider = [&](int64_t place) {
        evaluator.Charge(1);
        const auto position = line.PositionOf(place);
        if (!position || (first && *first <= *position)) return;
        const Variant& value = line.At(*position);
        if (SameKind(value, wanted) && CompareValues(value, wanted) == 0) first = position;
    };
    if (wanted.IsString()) {
        if (const auto found = index.texts.find(folded); found != index.texts.end())
            for (const int64_t place : found->second) consider(place);
    } else {
        for (const auto& [value, place] : index.NumbersNear(wanted.DoubleValue())) consider(place);
    }
    return first;
}

// The first position holding the value: texts without regard to letter case, with wildcards when the
// wildcards flag says so.
std::optional<int32_t> FindExact(FormulaEvaluator& evaluator, const Line& line, const Variant& wanted, bool wildcards) {
    const bool pattern = wildcards && wanted.IsString() && HasWildcards(wanted.StringValue());
    const std::string folded = wanted.IsString() ? FoldName(wanted.StringValue()) : std::string();
    // Truth values are not in the index: the walk finds them.
    if (!pattern && line.Index() && (wanted.IsString() || wanted.Type() == VarType::Double))
        return FindIndexed(evaluator, line, wanted, folded);
    const int32_t kept = line.Kept();
    evaluator.Charge(uint64_t(kept));
    for (int32_t position = 0; position < kept; ++position) {
        const Variant& value = line.At(position);
        if (!SameKind(value, wanted)) continue;
        if (pattern ? MatchesWildcards(FoldName(value.StringValue()), folded) : CompareValues(value, wanted) == 0)
            return position;
    }
    return std::nullopt;
}

// In values sorted ascending, the last position whose value is at most the one looked up (descending: the
// last at least it), passing over values of other kinds.
std::optional<int32_t> FindSorted(FormulaEvaluator& evaluator, const Line& line, const Variant& wanted,
                                  bool descending) {
    // A binary search over the positions, stepping past those of other kinds, as a sorted line allows.
    int32_t low = 0, high = line.Kept() - 1;
    std::optional<int32_t> found;
    while (low <= high) {
        evaluator.Charge(1);
        int32_t middle = low + (high - low) / 2;
        int32_t probe = middle;
        while (probe <= high && !SameKind(line.At(probe), wanted)) ++probe;
        if (probe > high) {
            high = middle - 1;
            continue;
        }
        const int order = CompareValues(line.At(probe), wanted);
        if (descending ? order >= 0 : order <= 0) {
            found = probe;
            low = probe + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

const Variant& TableValue(FormulaEvaluator& evaluator, const Operand& table, int32_t row, int32_t column) {
    if (const auto* area = std::get_if<Area>(&table))
        return evaluator.CellValue(area->sheet, CellRef{area->first.row + row, area->first.column + column});
    return std::get<Matrix>(table)->At(row, column);
}

bool IsTable(const Operand& operand) { return !std::holds_alternative<Variant>(operand); }

std::optional<Variant> ErrorOperand(const Operand& operand) {
    if (const auto* value = std::get_if<Variant>(&operand)) return ErrorIn(*value);
    return std::nullopt;
}

// VLOOKUP and HLOOKUP: the value in the index-th column (row) of the table, in the row (column) where the
// first column (row) holds the value looked up.
template <bool Horizontal>
Operand TableLookup(Arguments& args) {
    const Variant wanted = LookupValue(args.Value(0));
    if (auto error = ErrorIn(wanted)) return *error;
    const Operand& table = args[1];
    if (auto error = ErrorOperand(table)) return *error;
    if (!IsTable(table)) return ErrorOf(cell_error::kNA);
    double index = 0;
    bool sorted = true;
    if (auto error = args.Read(Skip{}, Skip{}, index, Optional(sorted, true))) return *error;
    const auto [rows, columns] = ShapeOf(table);
    index = Whole(index);
    if (index < 1) return ErrorOf(cell_error::kValue);
    if (index > (Horizontal ? rows : columns)) return ErrorOf(cell_error::kRef);
    FormulaEvaluator& evaluator = args.Evaluator();
    const Line keys = LineOf(evaluator, table, Horizontal, 0);
    const auto found = sorted ? FindSorted(evaluator, keys, wanted, false) : FindExact(evaluator, keys, wanted, true);
    if (!found) return ErrorOf(cell_error::kNA);
    const int32_t offset = static_cast<int32_t>(index) - 1;
    return Horizontal ? TableValue(evaluator, table, offset, *found) : TableValue(evaluator, table, *found, offset);
}

// Whether the operand is a single row (or column) and so a line to search; empty when it is neither.
std::optional<bool> Orientation(const Operand& operand) {
    const auto [rows, columns] = ShapeOf(operand);
    if (rows == 1) return true;
    if (columns == 1) return false;
    return std::nullopt;
}

Operand Match(Arguments& args) {
    const Variant wanted = LookupValue(args.Value(0));
    if (auto error = ErrorIn(wanted)) return *error;
    const Operand& array = args[1];
    if (auto error = ErrorOperand(array)) return *error;
    const auto alongRow = IsTable(array) ? Orientation(array) : std::optional(true);
    if (!alongRow) return ErrorOf(cell_error::kNA);
    double type = 1;
    if (args.Has(2))
        if (auto error = args.Read(Skip{}, Skip{}, type)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const Operand line = IsTable(array) ? array : Operand(evaluator.ToMatrix(array));
    const Line values = LineOf(evaluator, line, *alongRow, 0);
    const auto found =
        type == 0 ? FindExact(evaluator, values, wanted, true) : FindSorted(evaluator, values, wanted, type < 0);
    if (!found) return ErrorOf(cell_error::kNA);
    return double(*found + 1);
}

// LOOKUP(value, lookup vector, result vector), or LOOKUP(value, array) searching the array's first row when it
// is wider than tall (its first column otherwise) and answering from its last.
Operand Lookup(Arguments& args) {
    const Variant wanted = LookupValue(args.Value(0));
    if (auto error = ErrorIn(wanted)) return *error;
    const Operand& searched = args[1];
    if (auto error = ErrorOperand(searched)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const Operand table = IsTable(searched) ? searched : Operand(evaluator.ToMatrix(searched));
    const auto [rows, columns] = ShapeOf(table);
    const bool alongRow = columns > rows;
    const auto found = FindSorted(evaluator, LineOf(evaluator, table, alongRow, 0), wanted, false);
    if (!found) return ErrorOf(cell_error::kNA);
    if (!args.Has(2))
        return alongRow ? TableValue(evaluator, table, rows - 1, *found)
                        : TableValue(evaluator, table, *found, columns - 1);
    const Operand& result = args[2];
    if (auto error = ErrorOperand(result)) return *error;
    if (!IsTable(result)) return *found == 0 ? Operand(args.Value(2)) : Operand(ErrorOf(cell_error::kNA));
    const auto resultAlongRow = Orientation(result);
    if (!resultAlongRow) return ErrorOf(cell_error::kNA);
    const auto [resultRows, resultColumns] = ShapeOf(result);
    // A result area shorter than the lookup vector reaches on beyond its end, as its top-left cell allows.
    if (const auto* area = std::get_if<Area>(&result)) {
        const CellRef at = *resultAlongRow ? CellRef{area->first.row, area->first.column + *found}
                                           : CellRef{area->first.row + *found, area->first.column};
        if (at.row > kMaxRows || at.column > kMaxColumns) return ErrorOf(cell_error::kNA);
        return evaluator.CellValue(area->sheet, at);
    }
    if (*found >= (*resultAlongRow ? resultColumns : resultRows)) return ErrorOf(cell_error::kNA);
    return *resultAlongRow ? TableValue(evaluator, result, 0, *found) : TableValue(evaluator, result, *found, 0);
}

// INDEX(area, row, column): the cell at that row and column from 1; 0 for either takes the whole column or
// row. A single row or column takes one index along it.
Operand Index(Arguments& args) {
    const Operand& array = args[0];
    if (auto error = ErrorOperand(array)) return *error;
    double row = 0, column = 0;
    if (auto error = args.Read(Skip{}, Optional(row, 0.0), Optional(column, 0.0))) return *error;
    if (args.Count() > 3) {
        double areaNumber = 1;
        if (auto error = args.Read(Skip{}, Skip{}, Skip{}, areaNumber)) return *error;
        if (Whole(areaNumber) != 1) return ErrorOf(cell_error::kRef);
    }
    row = Whole(row);
    column = Whole(column);
    if (row < 0 || column < 0) return ErrorOf(cell_error::kValue);
    const Operand table = IsTable(array) ? array : Operand(args.Evaluator().ToMatrix(array));
    const auto [rows, columns] = ShapeOf(table);
    // One index into a single row counts along it; into a column or a table, it counts rows.
    if (!args.Has(2) && rows == 1) std::swap(row, column);
    if (row > rows || column > columns) return ErrorOf(cell_error::kRef);
    const int32_t firstRow = row == 0 ? 0 : int32_t(row) - 1, lastRow = row == 0 ? rows - 1 : firstRow;
    const int32_t firstColumn = column == 0 ? 0 : int32_t(column) - 1,
                  lastColumn = column == 0 ? columns - 1 : firstColumn;
    if (const auto* area = std::get_if<Area>(&table))
        return Area{area->sheet, CellRef{area->first.row + firstRow, area->first.column + firstColumn},
                    CellRef{area->first.row + lastRow, area->first.column + lastColumn}};
    const Matrix& matrix = std::get<Matrix>(table);
    if (firstRow == lastRow && firstColumn == lastColumn) return matrix->At(firstRow, firstColumn);
    auto part = args.Evaluator().NewMatrix(lastRow - firstRow + 1, lastColumn - firstColumn + 1);
    for (int32_t r = firstRow; r <= lastRow; ++r)
        for (int32_t c = firstColumn; c <= lastColumn; ++c) part->At(r - firstRow, c - firstColumn) = matrix->At(r, c);
    return Matrix(std::move(part));
}

// OFFSET(reference, rows, columns, height, width): the area moved by rows and columns, of the given size
// (the reference's own where left out).
Operand Offset(Arguments& args) {
    const Operand& base = args[0];
    if (auto error = ErrorOperand(base)) return *error;
    const auto* area = std::get_if<Area>(&base);
    if (!area) return ErrorOf(cell_error::kValue);
    double rows = 0, columns = 0, height = area->Rows(), width = area->Columns();
    if (auto error = args.Read(Skip{}, rows, columns, Optional(height, height), Optional(width, width))) return *error;
    if (!args.Has(3)) height = area->Rows();
    if (!args.Has(4)) width = area->Columns();
    rows = Whole(rows);
    columns = Whole(columns);
    height = Whole(height);
    width = Whole(width);
    if (height < 1 || width < 1) return ErrorOf(cell_error::kRef);
    const double firstRow = area->first.row + rows, firstColumn = area->first.column + columns;
    const double lastRow = firstRow + height - 1, lastColumn = firstColumn + width - 1;
    if (firstRow < 1 || firstColumn < 1 || lastRow > kMaxRows || lastColumn > kMaxColumns)
        return ErrorOf(cell_error::kRef);
    return Area{area->sheet, CellRef{int32_t(firstRow), int32_t(firstColumn)},
                CellRef{int32_t(lastRow), int32_t(lastColumn)}};
}

// R1C1 as INDIRECT(text, FALSE) takes it: R2C3, R[-1]C[2] (relative to the formula's cell), R2C3:R4C5.
std::optional<CellRef> ParseR1C1Cell(std::string_view& text, CellRef at) {
    auto part = [&](char letter, int32_t base, int32_t limit) -> std::optional<int32_t> {
        if (text.empty() || (text.front() != letter && text.front() != letter + ('a' - 'A'))) return std::nullopt;
        text.remove_prefix(1);
        bool relative = false, negative = false;
        if (!text.empty() && text.front() == '[') {
            relative = true;
            text.remove_prefix(1);
            if (!text.empty() && text.front() == '-') negative = true, text.remove_prefix(1);
        }
        int64_t number = 0;
        size_t digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 8) {
            number = number * 10 + (text.front() - '0');
            text.remove_prefix(1);
            ++digits;
        }
        if (relative) {
            if (text.empty() || text.front() != ']') return std::nullopt;
            text.remove_prefix(1);
        }
        const int64_t value = relative ? base + (negative ? -number : number) : (digits ? number : base);
        if (!relative && digits == 0) return base;
        if (value < 1 || value > limit) return std::nullopt;
        return static_cast<int32_t>(value);
    };
    const auto row = part('R', at.row, kMaxRows);
    if (!row) return std::nullopt;
    const auto column = part('C', at.column, kMaxColumns);
    if (!column) return std::nullopt;
    return CellRef{*row, *column};
}

Operand R1C1Reference(FormulaEvaluator& evaluator, std::string_view text, const EvalContext& context) {
    size_t sheet = context.sheet;
    if (const size_t bang = text.rfind('!'); bang != std::string_view::npos) {
        std::string_view name = text.substr(0, bang);
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
        const auto index = evaluator.SheetIndex(name);
        if (!index) return ErrorOf(cell_error::kRef);
        sheet = *index;
        text.remove_prefix(bang + 1);
    }
    const CellRef at = context.cell.value_or(CellRef{1, 1});
    const auto first = ParseR1C1Cell(text, at);
    if (!first) return ErrorOf(cell_error::kRef);
    CellRef last = *first;
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        const auto other = ParseR1C1Cell(text, at);
        if (!other) return ErrorOf(cell_error::kRef);
        last = *other;
    }
    if (!text.empty()) return ErrorOf(cell_error::kRef);
    return Area{sheet, CellRef{std::min(first->row, last.row), std::min(first->column, last.column)},
                CellRef{std::max(first->row, last.row), std::max(first->column, last.column)}};
}

Operand Indirect(Arguments& args) {
    std::string text;
    bool a1 = true;
    if (auto error = args.Read(text, Optional(a1, true))) return *error;
    if (!args.Has(1)) a1 = true;
    if (!a1) return R1C1Reference(args.Evaluator(), text, args.Context());
    Operand reference = args.Evaluator().ReferenceFromText(text, args.Context().sheet);
    if (!std::holds_alternative<Area>(reference)) return ErrorOf(cell_error::kRef);
    return reference;
}

// REF(content, sheet): the value of a cell address or a defined name, read on sheet n (from 1), as a
// report's functions fetch from another report. A sheet that does not exist gives #REF!.
Operand Ref(Arguments& args) {
    std::string content;
    double index = 0;
    if (auto error = args.Read(content, index)) return *error;
    index = std::trunc(index);
    FormulaEvaluator& evaluator = args.Evaluator();
    if (index < 1 || index > static_cast<double>(evaluator.Book().SheetCount())) return ErrorOf(cell_error::kRef);
    const Operand reference = evaluator.ReferenceFromText(content, static_cast<size_t>(index) - 1);
    return evaluator.ValueOf(reference, EvalContext{});
}

template <bool OfRow>
Operand Position(Arguments& args) {
    if (args.Count() == 0 || !args.Has(0)) {
        const auto cell = args.Context().cell;
        return double(cell ? (OfRow ? cell->row : cell->column) : 1);
    }
    const Operand& reference = args[0];
    if (auto error = ErrorOperand(reference)) return *error;
    const auto* area = std::get_if<Area>(&reference);
    if (!area) return ErrorOf(cell_error::kValue);
    // In an array formula, the rows (columns) of the whole area.
    const int32_t count = OfRow ? area->Rows() : area->Columns();
    if (!args.Evaluator().InArrayMode() || count == 1) return double(OfRow ? area->first.row : area->first.column);
    auto positions = args.Evaluator().NewMatrix(OfRow ? count : 1, OfRow ? 1 : count);
    for (int32_t i = 0; i < count; ++i)
        (OfRow ? positions->At(i, 0) : positions->At(0, i)) = double((OfRow ? area->first.row : area->first.column) + i);
    return Matrix(std::move(positions));
}

template <bool OfRows>
Operand Extent(Arguments& args) {
    const Operand& operand = args[0];
    if (auto error = ErrorOperand(operand)) return *error;
    const auto [rows, columns] = ShapeOf(operand);
    return double(OfRows ? rows : columns);
}

// How XLOOKUP and XMATCH match: exactly, exactly or else the next smaller or larger value, or with
// wildcards; and in which order they search.
enum class XMatchMode { Exact, OrSmaller, OrLarger, Wildcard };

// The position of the value in the line, searched from the start (or, backwards, from the end).
std::optional<int32_t> XFind(FormulaEvaluator& evaluator, const Line& line, const Variant& wanted, XMatchMode mode,
                             bool backwards) {
    const bool pattern = mode == XMatchMode::Wildcard && wanted.IsString() && HasWildcards(wanted.StringValue());
    const std::string folded = wanted.IsString() ? FoldName(wanted.StringValue()) : std::string();
    // Past the kept part every position is empty, which matches only an empty value looked up.
    const int32_t size = wanted.IsEmpty() ? line.Size() : line.Kept();
    evaluator.Charge(uint64_t(size));
    std::optional<int32_t> best;
    for (int32_t step = 0; step < size; ++step) {
        const int32_t position = backwards ? size - 1 - step : step;
        const Variant& value = line.At(position);
        if (wanted.IsEmpty()) {
            if (value.IsEmpty()) return position;
            continue;
        }
        if (!SameKind(value, wanted)) continue;
        if (pattern) {
            if (MatchesWildcards(FoldName(value.StringValue()), folded)) return position;
            continue;
        }
        const int order = CompareValues(value, wanted);
        if (order == 0) return position;
        if (mode == XMatchMode::OrSmaller && order < 0 && (!best || CompareValues(value, line.At(*best)) > 0))
            best = position;
        if (mode == XMatchMode::OrLarger && order > 0 && (!best || CompareValues(value, line.At(*best)) < 0))
            best = position;
    }
    return best;
}

// The match and search modes from the arguments at those places: match 0, -1, 1 or 2; search 1 or -1, or
// 2 and -2 for a binary search of sorted values, which gives the same position as searching them in order.
std::optional<Variant> XModes(Arguments& args, size_t matchAt, size_t searchAt, XMatchMode& mode, bool& backwards) {
    double match = 0, search = 1;
    if (args.Has(matchAt)) {
        const NumberOrError number = args.Number(matchAt);
        if (number.error) return ErrorOf(number.error);
        match = Whole(number.value);
    }
    if (args.Has(searchAt)) {
        const NumberOrError number = args.Number(searchAt);
        if (number.error) return ErrorOf(number.error);
        search = Whole(number.value);
    }
    if (match == 0)
        mode = XMatchMode::Exact;
    else if (match == -1)
        mode = XMatchMode::OrSmaller;
    else if (match == 1)
        mode = XMatchMode::OrLarger;
    else if (match == 2)
        mode = XMatchMode::Wildcard;
    else
        return ErrorOf(cell_error::kValue);
    if (search != 1 && search != -1 && search != 2 && search != -2) return ErrorOf(cell_error::kValue);
    backwards = search == -1;
    return std::nullopt;
}

// The line that XLOOKUP and XMATCH search: a single row or column, or a single value.
std::optional<Variant> SearchedLine(Arguments& args, size_t index, Operand& line, bool& alongRow) {
    const Operand& operand = args[index];
    if (auto error = ErrorOperand(operand)) return error;
    line = IsTable(operand) ? operand : Operand(args.Evaluator().ToMatrix(operand));
    const auto orientation = Orientation(line);
    if (!orientation) return ErrorOf(cell_error::kValue);
    alongRow = *orientation;
    return std::nullopt;
}

// XLOOKUP(value, lookup array, return array, if not found, match mode, search mode): the part of the return
// array beside the first match, a cell where it is one row or column, else its whole row or column.
Operand XLookup(Arguments& args) {
    const Variant wanted = args.Value(0);
    if (auto error = ErrorIn(wanted)) return *error;
    Operand line;
    bool alongRow = false;
    if (auto error = SearchedLine(args, 1, line, alongRow)) return *error;
    const Operand& results = args[2];
    if (auto error = ErrorOperand(results)) return *error;
    XMatchMode mode = XMatchMode::Exact;
    bool backwards = false;
    if (auto error = XModes(args, 4, 5, mode, backwards)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const auto [rows, columns] = ShapeOf(line);
    const Operand table = IsTable(results) ? results : Operand(evaluator.ToMatrix(results));
    const auto [resultRows, resultColumns] = ShapeOf(table);
    if (alongRow ? resultColumns != columns : resultRows != rows) return ErrorOf(cell_error::kValue);
    const auto found = XFind(evaluator, LineOf(evaluator, line, alongRow, 0), wanted, mode, backwards);
    if (!found) return args.Has(3) ? args[3] : Operand(ErrorOf(cell_error::kNA));
    if (const auto* area = std::get_if<Area>(&table)) {
        Area part = *area;
        if (alongRow)
            part.first.column = part.last.column = area->first.column + *found;
        else
            part.first.row = part.last.row = area->first.row + *found;
        return part;
    }
    const Matrix& matrix = std::get<Matrix>(table);
    if (alongRow ? resultRows == 1 : resultColumns == 1)
        return alongRow ? matrix->At(0, *found) : matrix->At(*found, 0);
    auto part = evaluator.NewMatrix(alongRow ? resultRows : 1, alongRow ? 1 : resultColumns);
    for (int32_t i = 0; i < (alongRow ? resultRows : resultColumns); ++i)
        (alongRow ? part->At(i, 0) : part->At(0, i)) = alongRow ? matrix->At(i, *found) : matrix->At(*found, i);
    return Matrix(std::move(part));
}

Operand XMatch(Arguments& args) {
    const Variant wanted = args.Value(0);
    if (auto error = ErrorIn(wanted)) return *error;
    Operand line;
    bool alongRow = false;
    if (auto error = SearchedLine(args, 1, line, alongRow)) return *error;
    XMatchMode mode = XMatchMode::Exact;
    bool backwards = false;
    if (auto error = XModes(args, 2, 3, mode, backwards)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const auto found = XFind(evaluator, LineOf(evaluator, line, alongRow, 0), wanted, mode, backwards);
    if (!found) return ErrorOf(cell_error::kNA);
    return double(*found + 1);
}

// ADDRESS(row, column, kind, A1 style, sheet): the address as text; kind 1 fixes row and column, 2 the row,
// 3 the column, 4 neither.
Operand Address(Arguments& args) {
    double row = 0, column = 0, kind = 1;
    bool a1 = true;
    if (auto error = args.Read(row, column, Optional(kind, 1.0), Optional(a1, true))) return *error;
    if (!args.Has(2)) kind = 1;
    if (!args.Has(3)) a1 = true;
    row = Whole(row);
    column = Whole(column);
    kind = Whole(kind);
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns || kind < 1 || kind > 4)
        return ErrorOf(cell_error::kValue);
    const bool fixedRow = kind == 1 || kind == 2, fixedColumn = kind == 1 || kind == 3;
    const auto r = int32_t(row), c = int32_t(column);
    std::string address;
    if (a1) {
        address = (fixedColumn ? "$" : "") + ColumnName(c) + (fixedRow ? "$" : "") + std::to_string(r);
    } else {
        address = "R" + (fixedRow ? std::to_string(r) : "[" + std::to_string(r) + "]") + "C" +
                  (fixedColumn ? std::to_string(c) : "[" + std::to_string(c) + "]");
    }
    if (!args.Has(4)) return TextResult(std::move(address));
    TextOrError sheet = args.Text(4);
    if (sheet.error) return ErrorOf(sheet.error);
    if (sheet.value.empty()) return TextResult(std::move(address));
    bool plain = true;
    for (char ch : sheet.value)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || static_cast<unsigned char>(ch) >= 0x80))
            plain = false;
    if (std::isdigit(static_cast<unsigned char>(sheet.value.front()))) plain = false;
    if (!plain) {
        std::string quoted = "'";
        for (char ch : sheet.value) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        sheet.value = quoted + "'";
    }
    return TextResult(sheet.value + "!" + address);
}

// TRANSPOSE(array): rows become columns.
Operand Transpose(Arguments& args) {
    const Operand& operand = args[0];
    if (auto error = ErrorOperand(operand)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const Matrix values = evaluator.ToMatrix(operand);
    if (int64_t(values->Rows()) * values->Columns() > 10000000) return ErrorOf(cell_error::kValue);
    auto result = evaluator.NewMatrix(values->Columns(), values->Rows());
    for (int32_t row = 0; row < values->Rows(); ++row)
        for (int32_t column = 0; column < values->Columns(); ++column)
            result->At(column, row) = values->At(row, column);
    return Matrix(std::move(result));
}

// The cell an argument refers to, for the functions that read a cell's formula.
const Cell* ReferredCell(Arguments& args, std::optional<Variant>& error) {
    const Operand& operand = args[0];
    const auto* area = std::get_if<Area>(&operand);
    if (!area) {
        error = ErrorIn(args.Value(0)).value_or(ErrorOf(cell_error::kNA));
        return nullptr;
    }
    return args.Evaluator().Book().SheetAt(area->sheet).Find(area->first);
}

Operand IsFormula(Arguments& args) {
    std::optional<Variant> error;
    const Cell* cell = ReferredCell(args, error);
    if (error) return error->ErrorCode() == cell_error::kNA ? Variant(ErrorOf(cell_error::kValue)) : *error;
    return cell && !cell->formula.empty();
}

Operand FormulaText(Arguments& args) {
    std::optional<Variant> error;
    const Cell* cell = ReferredCell(args, error);
    if (error) return *error;
    if (!cell || cell->formula.empty()) return ErrorOf(cell_error::kNA);
    return TextResult(cell->formula);
}

// AREAS(reference): how many areas a reference holds.
Operand Areas(Arguments& args) {
    const Operand& operand = args[0];
    if (std::holds_alternative<Area>(operand)) return 1.0;
    if (auto error = ErrorOperand(operand)) return *error;
    return ErrorOf(cell_error::kValue);
}

// HYPERLINK(address, name): the name shown, or the address where there is none.
Operand Hyperlink(Arguments& args) { return args.Has(1) ? args[1] : args[0]; }

// SHEET(value): the number from 1 of the sheet of a reference, of the sheet of that name, or of the
// formula's own; SHEETS(reference): how many sheets a reference covers, or the workbook has.
Operand SheetNumber(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    if (!args.Has(0)) return double(args.Context().sheet + 1);
    const Operand& operand = args[0];
    if (const auto* area = std::get_if<Area>(&operand)) return double(area->sheet + 1);
    const Variant value = args.Value(0);
    if (auto error = ErrorIn(value)) return *error;
    if (!value.IsString()) return ErrorOf(cell_error::kNA);
    const auto sheet = evaluator.SheetIndex(value.StringValue());
    return sheet ? Variant(double(*sheet + 1)) : ErrorOf(cell_error::kNA);
}

Operand SheetCount(Arguments& args) {
    if (!args.Has(0)) return double(args.Evaluator().Book().SheetCount());
    if (std::holds_alternative<Area>(args[0])) return 1.0;
    if (auto error = ErrorOperand(args[0])) return *error;
    return ErrorOf(cell_error::kNA);
}

// CELL(kind, reference): what the reference's first cell is: "address" (with the sheet's name for a cell of
// another sheet; the model keeps no file name to put before it), "col", "row", "contents" (its value) and
// "type" (b for blank, l for a text, v for any other value). The kinds that need the cell's format, width,
// protection or the workbook's file name are not kept by the model and give #VALUE!.
Operand CellInfo(Arguments& args) {
    std::string kind;
    if (auto error = args.Read(kind)) return *error;
    kind = FoldName(kind);
    CellRef at = args.Context().cell.value_or(CellRef{1, 1});
    size_t sheet = args.Context().sheet;
    if (args.Has(1)) {
        const Operand& operand = args[1];
        const auto* area = std::get_if<Area>(&operand);
        if (!area) {
            if (auto error = ErrorOperand(operand)) return *error;
            return ErrorOf(cell_error::kValue);
        }
        at = area->first;
        sheet = area->sheet;
    }
    if (kind == "ADDRESS") {
        // A cell of another sheet carries the sheet's name, quoted where the name needs it.
        std::string address = "$" + ColumnName(at.column) + "$" + std::to_string(at.row);
        if (sheet == args.Context().sheet) return address;
        std::string name = args.Evaluator().Book().SheetAt(sheet).Name();
        const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
        });
        if (!plain) {
            std::string quoted = "'";
            for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
            name = quoted + "'";
        }
        return name + "!" + address;
    }
    if (kind == "COL") return double(at.column);
    if (kind == "ROW") return double(at.row);
    const Variant& value = args.Evaluator().CellValue(sheet, at);
    if (kind == "CONTENTS") return value.IsEmpty() ? Variant(0.0) : value;
    if (kind == "TYPE") return std::string(value.IsEmpty() ? "b" : value.IsString() ? "l" : "v");
    return ErrorOf(cell_error::kValue);
}

// PHONETIC(reference): the text of the cell; the model keeps no phonetic guide, so it is the text itself.
Operand Phonetic(Arguments& args) {
    const Variant value = args.Value(0);
    if (auto error = ErrorIn(value)) return *error;
    return value.IsString() ? value : Variant(std::string());
}

// INFO(kind): of the environment, what a workbook's formulas may read: "numfile" (the sheets of the
// workbook) and "recalc" (always automatic here). The kinds that tell of the machine, its system or the
// current folder give #N/A, so that a report does not depend on where it is calculated; another kind is
// #VALUE!.
Operand Info(Arguments& args) {
    std::string kind;
    if (auto error = args.Read(kind)) return *error;
    kind = FoldName(kind);
    if (kind == "NUMFILE") return double(args.Evaluator().Book().SheetCount());
    if (kind == "RECALC") return std::string("Automatic");
    for (const char* withheld :
         {"DIRECTORY", "MEMAVAIL", "MEMUSED", "ORIGIN", "OSVERSION", "RELEASE", "SYSTEM", "TOTMEM"})
        if (kind == withheld) return ErrorOf(cell_error::kNA);
    return ErrorOf(cell_error::kValue);
}

constexpr FunctionSpec kLookup[] = {
    {"VLOOKUP", TableLookup<false>, 3, 4, kElementwise, 2u},
    {"HLOOKUP", TableLookup<true>, 3, 4, kElementwise, 2u},
    {"LOOKUP", Lookup, 2, 3, kElementwise, 2u | 4u},
    {"MATCH", Match, 2, 3, kElementwise, 2u},
    {"INDEX", Index, 2, 4},
    {"OFFSET", Offset, 3, 5, kVolatile},
    {"INDIRECT", Indirect, 1, 2, kVolatile},
    {"REF", Ref, 2, 2},
    {"ROW", Position<true>, 0, 1},
    {"COLUMN", Position<false>, 0, 1},
    {"ROWS", Extent<true>, 1, 1},
    {"COLUMNS", Extent<false>, 1, 1},
    {"XLOOKUP", XLookup, 3, 6, kNewer},
    {"XMATCH", XMatch, 2, 4, kNewer},
    {"ADDRESS", Address, 2, 5, kElementwise},
    {"TRANSPOSE", Transpose, 1, 1},
    {"ISFORMULA", IsFormula, 1, 1, kNewer},
    {"FORMULATEXT", FormulaText, 1, 1, kNewer},
    {"AREAS", Areas, 1, 1},
    {"HYPERLINK", Hyperlink, 1, 2},
    {"SHEET", SheetNumber, 0, 1, kNewer},
    {"CELL", CellInfo, 1, 2, kVolatile},
    {"INFO", Info, 1, 1, kVolatile},
    {"PHONETIC", Phonetic, 1, 1},
    {"SHEETS", SheetCount, 0, 1, kNewer},
};

}  // namespace

std::span<const FunctionSpec> LookupFunctions() { return kLookup; }

}  // namespace torvane::suite
