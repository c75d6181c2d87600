// The place of a cell on a sheet, row and column counted from 1, and its A1 text. The limits are those of
// the current spreadsheet form, so that whatever the model holds can be written as .xlsx.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;  // column XFD

struct CellRef {
    int32_t row = 1;
    int32_t column = 1;

    // "B3" or "$B$3" (letters in any case); empty for any other text or a cell beyond the limits.
    [[nodiscard]] static std::optional<CellRef> Parse(std::string_view text);
    // Like Parse, but fails with a clear error.
    [[nodiscard]] static CellRef FromText(std::string_view text);
    [[nodiscard]] std::string Text() const;  // "B3"

    friend auto operator<=>(const CellRef&, const CellRef&) = default;
};

// "A" for 1, "XFD" for 16384.
[[nodiscard]] std::string ColumnName(int32_t column);
// 1 for "A" or "a"; empty for text that is no column within the limit.
[[nodiscard]] std::optional<int32_t> ParseColumnName(std::string_view letters);

}  // namespace torvane::suite
