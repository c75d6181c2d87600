// The most cells that a workbook read from outside (the current form, the stored form) may hold. The readers
// count before they do the work a cell costs, and refuse beyond the limit, so that a small hostile file (a
// few hundred kilobytes that unpack to millions of cells) is refused in a fraction of a second and a few
// megabytes, instead of being built up to the point where the calculation limits stop it. The default lies
// far beyond any report (a large template has some 20,000 cells); TORVANE_MAX_CELLS, a positive whole
// number, sets another for the process.
#pragma once

#include <cstdint>

namespace torvane::suite {

inline constexpr uint64_t kDefaultMaxWorkbookCells = 300'000;

[[nodiscard]] uint64_t MaxWorkbookCells();

// Fails with sheet_errc::kContentRefused, a CalculationLimitError that the suite puts in the person's words.
[[noreturn]] void RaiseCellLimit(uint64_t limit);

}  // namespace torvane::suite
