#include "suite/sheet/model/cell_range.h"

#include <algorithm>

namespace torvane::suite {

std::optional<CellRange> CellRange::Parse(std::string_view text) {
    const size_t colon = text.find(':');
    const auto first = CellRef::Parse(text.substr(0, colon));
    if (!first) return std::nullopt;
    if (colon == std::string_view::npos) return CellRange{*first, *first};
    const auto last = CellRef::Parse(text.substr(colon + 1));
    if (!last) return std::nullopt;
    return CellRange{{std::min(first->row, last->row), std::min(first->column, last->column)},
                     {std::max(first->row, last->row), std::max(first->column, last->column)}};
}

std::string CellRange::Text() const { return first == last ? first.Text() : first.Text() + ":" + last.Text(); }

std::optional<std::vector<CellRange>> ParseRangeList(std::string_view text) {
    std::vector<CellRange> ranges;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        const auto range = CellRange::Parse(text.substr(at, end - at));
        if (!range) return std::nullopt;
        ranges.push_back(*range);
        at = end;
    }
    return ranges;
}

}  // namespace torvane::suite
