// A rectangle of cells, from its upper left to its lower right corner, and its A1 text: "B2:D4", or "B2"
// for one cell. Merged cells, hyperlinks, array formulas and the areas of validations and conditional
// formats are such rectangles.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/sheet/model/cell_ref.h"

namespace torvane::suite {

struct CellRange {
    CellRef first;
    CellRef last;

    // "B2:D4", "$B$2:$D$4" or "B2"; the corners in either order. Empty for any other text.
    [[nodiscard]] static std::optional<CellRange> Parse(std::string_view text);
    [[nodiscard]] std::string Text() const;  // "B2:D4", "B2" for one cell
    [[nodiscard]] bool Contains(CellRef ref) const {
        return ref.row >= first.row && ref.row <= last.row && ref.column >= first.column && ref.column <= last.column;
    }
    [[nodiscard]] bool Overlaps(const CellRange& other) const {
        return first.row <= other.last.row && other.first.row <= last.row && first.column <= other.last.column &&
               other.first.column <= last.column;
    }

    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Ranges separated by blanks, as the current form lists the areas of a validation or a conditional
// format ("A1:A10 C1"). Empty for a text of which any part is no range.
[[nodiscard]] std::optional<std::vector<CellRange>> ParseRangeList(std::string_view text);

}  // namespace torvane::suite
