// What a part of a formula gives while it is evaluated: a single value; a reference to an area of cells,
// kept as a reference so that SUM walks its cells and ROW reads where it lies; or an array of values, from a
// constant such as {1,2;3,4} or from operators applied to areas where a function takes arrays
// (SUMPRODUCT((A1:A9="x")*B1:B9)).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {

struct Area {
    size_t sheet = 0;
    CellRef first, last;

    [[nodiscard]] int32_t Rows() const { return last.row - first.row + 1; }
    [[nodiscard]] int32_t Columns() const { return last.column - first.column + 1; }
    [[nodiscard]] int64_t CellCount() const { return int64_t(Rows()) * Columns(); }
    [[nodiscard]] bool IsSingleCell() const { return first == last; }
    [[nodiscard]] bool Contains(CellRef ref) const {
        return ref.row >= first.row && ref.row <= last.row && ref.column >= first.column && ref.column <= last.column;
    }
    friend bool operator==(const Area&, const Area&) = default;
};

// Values in rows and columns, counted from 0; a new matrix holds Empty everywhere. An array made of a whole
// column keeps only the rows that its sheet uses: the rows below them are Empty without taking memory.
class ValueMatrix {
public:
    ValueMatrix(int32_t rows, int32_t columns) : ValueMatrix(rows, columns, rows, columns) {}
    ValueMatrix(int32_t rows, int32_t columns, int32_t keptRows, int32_t keptColumns)
        : rows_(rows),
          columns_(columns),
          keptRows_(keptRows),
          keptColumns_(keptColumns),
          values_(size_t(keptRows) * size_t(keptColumns)) {}

    [[nodiscard]] int32_t Rows() const { return rows_; }
    [[nodiscard]] int32_t Columns() const { return columns_; }
    [[nodiscard]] int32_t KeptRows() const { return keptRows_; }
    [[nodiscard]] int32_t KeptColumns() const { return keptColumns_; }
    [[nodiscard]] const Variant& At(int32_t row, int32_t column) const {
        static const Variant kEmpty;
        return row < keptRows_ && column < keptColumns_ ? values_[Offset(row, column)] : kEmpty;
    }
    // Within the kept rows and columns only.
    [[nodiscard]] Variant& At(int32_t row, int32_t column) { return values_[Offset(row, column)]; }
    // The kept values row by row.
    [[nodiscard]] const std::vector<Variant>& Values() const { return values_; }

private:
    size_t Offset(int32_t row, int32_t column) const { return size_t(row) * size_t(keptColumns_) + size_t(column); }

    int32_t rows_, columns_, keptRows_, keptColumns_;
    std::vector<Variant> values_;
};

using Matrix = std::shared_ptr<const ValueMatrix>;
using Operand = std::variant<Variant, Area, Matrix>;

// Operations on arrays of two sizes: a single row or column stretches to the other's size, and beyond the
// end of a longer one there is #N/A.
[[nodiscard]] inline int32_t Stretched(int32_t a, int32_t b) { return a == 1 ? b : b == 1 ? a : std::max(a, b); }
[[nodiscard]] inline const Variant& ElementFor(const ValueMatrix& matrix, int32_t row, int32_t column) {
    static const Variant kNotAvailable = Variant::Error(cell_error::kNA);
    const int32_t r = matrix.Rows() == 1 ? 0 : row, c = matrix.Columns() == 1 ? 0 : column;
    if (r >= matrix.Rows() || c >= matrix.Columns()) return kNotAvailable;
    return matrix.At(r, c);
}

}  // namespace torvane::suite
