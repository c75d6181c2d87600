// Dynamic arrays: functions whose answer is an array that spills from the formula's cell into the cells
// beside and below it (FILTER, SORT, SORTBY, UNIQUE, SEQUENCE, RANDARRAY), and ANCHORARRAY, the area that a
// cell's array spilled into, which a formula writes as A1#. Their arguments are evaluated as arrays.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

// An array too large for a sheet cannot spill anywhere.
bool FitsSheet(double rows, double columns) { return rows <= kMaxRows && columns <= kMaxColumns; }

std::optional<Variant> ErrorOperand(const Operand& operand) {
    if (const auto* value = std::get_if<Variant>(&operand)) return ErrorIn(*value);
    return std::nullopt;
}

// The rows (or, byColumn, the columns) of the array in the order given, as a new array.
Matrix Pick(FormulaEvaluator& evaluator, const ValueMatrix& values, const std::vector<int32_t>& order, bool byColumn) {
    const int32_t count = static_cast<int32_t>(order.size());
    auto result = evaluator.NewMatrix(byColumn ? values.Rows() : count, byColumn ? count : values.Columns());
    for (int32_t i = 0; i < count; ++i) {
        if (byColumn)
            for (int32_t row = 0; row < values.Rows(); ++row) result->At(row, i) = values.At(row, order[i]);
        else
            for (int32_t column = 0; column < values.Columns(); ++column) result->At(i, column) = values.At(order[i], column);
    }
    return result;
}

// Values in sorting order: errors after everything else, by their codes.
int SortOrder(const Variant& a, const Variant& b) {
    const bool errorA = a.Type() == VarType::Error, errorB = b.Type() == VarType::Error;
    if (errorA && errorB) return a.ErrorCode() < b.ErrorCode() ? -1 : a.ErrorCode() > b.ErrorCode() ? 1 : 0;
    if (errorA || errorB) return int(errorA) - int(errorB);
    return CompareValues(a, b);
}

// FILTER(array, include, [if_empty]): the rows (or columns) of the array where include, a column as tall
// as the array (or a row as wide), is true; if_empty, or #CALC!, when none is.
Operand Filter(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t i = 0; i < 2; ++i)
        if (auto error = ErrorOperand(args[i])) return *error;
    const Matrix values = evaluator.ToMatrix(args[0]), include = evaluator.ToMatrix(args[1]);
    bool byColumn = false;
    if (include->Columns() == 1 && include->Rows() == values->Rows())
        byColumn = false;
    else if (include->Rows() == 1 && include->Columns() == values->Columns())
        byColumn = true;
    else
        return ErrorOf(cell_error::kValue);
    std::vector<int32_t> kept;
    const int32_t count = byColumn ? values->Columns() : values->Rows();
    for (int32_t i = 0; i < count; ++i) {
        const Variant& flag = byColumn ? include->At(0, i) : include->At(i, 0);
        const BooleanOrError keep = AsBoolean(flag);
        if (keep.error) return ErrorOf(keep.error);
        if (keep.value) kept.push_back(i);
    }
    if (kept.empty()) return args.Has(2) ? args[2] : Operand(ErrorOf(cell_error::kCalc));
    return Pick(evaluator, *values, kept, byColumn);
}

// The positions 0 to count-1 ordered by the keys: each key compares two positions, the first that tells
// them apart decides, and positions that no key tells apart keep their order.
template <class Compare>
std::vector<int32_t> Ordered(int32_t count, Compare&& compare) {
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return compare(a, b) < 0; });
    return order;
}

// A sort order argument: 1 ascending, -1 descending.
std::optional<int> Direction(double number) {
    if (number == 1) return 1;
    if (number == -1) return -1;
    return std::nullopt;
}

// SORT(array, [sort_index], [sort_order], [by_col]): the rows (or columns) sorted by the values of one of
// its columns (rows), as the spreadsheet orders values.
Operand Sort(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    if (auto error = ErrorOperand(args[0])) return *error;
    double index = 1, direction = 1;
    bool byColumn = false;
    if (auto error = args.Read(Skip{}, Optional(index, 1.0), Optional(direction, 1.0), Optional(byColumn, false)))
        return *error;
    if (!args.Has(1)) index = 1;
    if (!args.Has(2)) direction = 1;
    const Matrix values = evaluator.ToMatrix(args[0]);
    const auto sign = Direction(direction);
    index = Whole(index);
    if (!sign || index < 1 || index > (byColumn ? values->Rows() : values->Columns())) return ErrorOf(cell_error::kValue);
    const int32_t key = static_cast<int32_t>(index) - 1;
    const int32_t count = byColumn ? values->Columns() : values->Rows();
    evaluator.Charge(uint64_t(count) * 20);
    const auto order = Ordered(count, [&](int32_t a, int32_t b) {
        return *sign * SortOrder(byColumn ? values->At(key, a) : values->At(a, key),
                                 byColumn ? values->At(key, b) : values->At(b, key));
    });
    return Pick(evaluator, *values, order, byColumn);
}

// SORTBY(array, by_array, [sort_order], ...): the rows sorted by columns as tall as the array (or the
// columns by rows as wide), the first key first.
Operand SortBy(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    if (auto error = ErrorOperand(args[0])) return *error;
    const Matrix values = evaluator.ToMatrix(args[0]);
    struct Key {
        Matrix values;
        int sign = 1;
    };
    std::vector<Key> keys;
    std::optional<bool> byColumn;
    for (size_t i = 1; i < args.Count(); i += 2) {
        if (auto error = ErrorOperand(args[i])) return *error;
        Key key{evaluator.ToMatrix(args[i]), 1};
        const bool column = key.values->Columns() == 1 && key.values->Rows() == values->Rows();
        const bool row = key.values->Rows() == 1 && key.values->Columns() == values->Columns();
        if (!column && !row) return ErrorOf(cell_error::kValue);
        // Every key sorts the same way: rows by columns, or columns by rows. A key that is both (one value
        // over an array of one cell) goes with the others.
        if (column != row) {
            if (byColumn && *byColumn != row) return ErrorOf(cell_error::kValue);
            byColumn = row;
        }
        if (i + 1 < args.Count()) {
            const NumberOrError order = args.Number(i + 1);
            if (order.error) return ErrorOf(order.error);
            const auto sign = Direction(args.Has(i + 1) ? order.value : 1);
            if (!sign) return ErrorOf(cell_error::kValue);
            key.sign = *sign;
        }
        keys.push_back(std::move(key));
    }
    const bool alongRow = byColumn.value_or(false);
    const int32_t count = alongRow ? values->Columns() : values->Rows();
    evaluator.Charge(uint64_t(count) * 20 * keys.size());
    const auto order = Ordered(count, [&](int32_t a, int32_t b) {
        for (const Key& key : keys) {
            const int compared = key.sign * SortOrder(alongRow ? key.values->At(0, a) : key.values->At(a, 0),
                                                      alongRow ? key.values->At(0, b) : key.values->At(b, 0));
            if (compared != 0) return compared;
        }
        return 0;
    });
    return Pick(evaluator, *values, order, alongRow);
}

// UNIQUE(array, [by_col], [exactly_once]): the distinct rows (columns) in the order they first come, or
// those that come only once; texts alike without regard to letter case.
Operand Unique(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    if (auto error = ErrorOperand(args[0])) return *error;
    bool byColumn = false, once = false;
    if (auto error = args.Read(Skip{}, Optional(byColumn, false), Optional(once, false))) return *error;
    const Matrix values = evaluator.ToMatrix(args[0]);
    const int32_t count = byColumn ? values->Columns() : values->Rows();
    const int32_t length = byColumn ? values->Rows() : values->Columns();
    auto at = [&](int32_t line, int32_t i) -> const Variant& {
        return byColumn ? values->At(i, line) : values->At(line, i);
    };
    auto compare = [&](int32_t a, int32_t b) {
        for (int32_t i = 0; i < length; ++i)
            if (const int order = SortOrder(at(a, i), at(b, i)); order != 0) return order;
        return 0;
    };
    // Lines sorted, so that equal ones lie together in runs: a run's group is its first line.
    const auto sorted = Ordered(count, compare);
    evaluator.Charge(uint64_t(count) * 20);
    std::vector<int32_t> group(static_cast<size_t>(count)), size(static_cast<size_t>(count), 0);
    for (size_t begin = 0, end = 0; begin < sorted.size(); begin = end) {
        for (end = begin + 1; end < sorted.size() && compare(sorted[begin], sorted[end]) == 0;) ++end;
        int32_t first = sorted[begin];
        for (size_t i = begin; i < end; ++i) first = std::min(first, sorted[i]);
        for (size_t i = begin; i < end; ++i) group[sorted[i]] = first;
        size[first] = static_cast<int32_t>(end - begin);
    }
    std::vector<int32_t> kept;
    for (int32_t line = 0; line < count; ++line)
        if (group[line] == line && (!once || size[line] == 1)) kept.push_back(line);
    if (kept.empty()) return ErrorOf(cell_error::kCalc);
    return Pick(evaluator, *values, kept, byColumn);
}

// The size arguments of SEQUENCE and RANDARRAY: whole numbers from 1; 0 gives #CALC!, below it #VALUE!.
std::optional<Variant> Size(double& rows, double& columns) {
    rows = Whole(rows);
    columns = Whole(columns);
    if (rows < 0 || columns < 0) return ErrorOf(cell_error::kValue);
    if (rows == 0 || columns == 0) return ErrorOf(cell_error::kCalc);
    if (!FitsSheet(rows, columns)) return ErrorOf(cell_error::kValue);
    return std::nullopt;
}

// SEQUENCE(rows, [columns], [start], [step]): numbers from start by step, row by row.
Operand Sequence(Arguments& args) {
    double rows = 1, columns = 1, start = 1, step = 1;
    if (auto error = args.Read(rows, Optional(columns, 1.0), Optional(start, 1.0), Optional(step, 1.0))) return *error;
    if (!args.Has(1)) columns = 1;
    if (!args.Has(2)) start = 1;
    if (!args.Has(3)) step = 1;
    if (auto error = Size(rows, columns)) return *error;
    auto result = args.Evaluator().NewMatrix(static_cast<int32_t>(rows), static_cast<int32_t>(columns));
    double next = start;
    for (int32_t row = 0; row < result->Rows(); ++row)
        for (int32_t column = 0; column < result->Columns(); ++column) {
            result->At(row, column) = NumberResult(next);
            next += step;
        }
    return Matrix(std::move(result));
}

std::mt19937_64& Generator() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// RANDARRAY([rows], [columns], [min], [max], [whole_number]): random numbers from min to max, whole ones
// with both ends included, or fractions from min up to max.
Operand RandArray(Arguments& args) {
    double rows = 1, columns = 1, least = 0, most = 1;
    bool whole = false;
    if (auto error = args.Read(Optional(rows, 1.0), Optional(columns, 1.0), Optional(least, 0.0), Optional(most, 1.0),
                               Optional(whole, false)))
        return *error;
    if (!args.Has(0)) rows = 1;
    if (!args.Has(1)) columns = 1;
    if (!args.Has(2)) least = 0;
    if (!args.Has(3)) most = 1;
    if (auto error = Size(rows, columns)) return *error;
    if (least > most) return ErrorOf(cell_error::kValue);
    if (whole && (least != std::ceil(least) || most != std::floor(most))) return ErrorOf(cell_error::kValue);
    auto result = args.Evaluator().NewMatrix(static_cast<int32_t>(rows), static_cast<int32_t>(columns));
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int32_t row = 0; row < result->Rows(); ++row)
        for (int32_t column = 0; column < result->Columns(); ++column) {
            const double draw = fraction(Generator());
            result->At(row, column) = whole ? std::min(most, least + std::floor(draw * (most - least + 1)))
                                            : least + draw * (most - least);
        }
    return Matrix(std::move(result));
}

// ANCHORARRAY(cell), written A1#: the area that the cell's array spilled into.
Operand AnchorArray(Arguments& args) {
    const Operand& reference = args[0];
    if (auto error = ErrorOperand(reference)) return *error;
    const auto* area = std::get_if<Area>(&reference);
    if (!area || !area->IsSingleCell()) return ErrorOf(cell_error::kRef);
    FormulaEvaluator& evaluator = args.Evaluator();
    // The cell's own value first: while it is calculated, its area may change.
    const Variant anchor = evaluator.CellValue(area->sheet, area->first);
    const Sheet& sheet = evaluator.Book().SheetAt(area->sheet);
    if (!sheet.IsDynamicArray(area->first)) return ErrorOf(cell_error::kRef);
    if (anchor.Type() == VarType::Error && anchor.ErrorCode() == cell_error::kSpill) return ErrorOf(cell_error::kRef);
    const CellRange range = sheet.ArrayFormulas().at(area->first);
    return Area{area->sheet, range.first, range.last};
}

constexpr FunctionSpec kDynamicArrays[] = {
    {"FILTER", Filter, 2, 3, kArrayArguments | kNewer | kSpills},
    {"SORT", Sort, 1, 4, kArrayArguments | kNewer | kSpills},
    {"SORTBY", SortBy, 2, kAnyCount, kArrayArguments | kNewer | kSpills},
    {"UNIQUE", Unique, 1, 3, kArrayArguments | kNewer | kSpills},
    {"SEQUENCE", Sequence, 1, 4, kArrayArguments | kNewer | kSpills},
    {"RANDARRAY", RandArray, 0, 5, kArrayArguments | kNewer | kSpills | kVolatile},
    {"ANCHORARRAY", AnchorArray, 1, 1, kNewer | kSpills},
};

}  // namespace

std::span<const FunctionSpec> DynamicArrayFunctions() { return kDynamicArrays; }

}  // namespace torvane::suite
