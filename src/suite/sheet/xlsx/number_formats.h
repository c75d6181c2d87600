// The number formats that the current workbook form files under built-in ids without writing their codes
// down. Reading turns an id into its code; writing files a code under its built-in id only where every
// program shows that id alike, and writes every other code out in full, so that a workbook shows its
// amounts and dates the same in every language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite::ooxml {

inline constexpr int32_t kFirstCustomNumberFormatId = 164;

// The code of a built-in id: those that every language shares, the currency and accounting formats as
// Excel gives them in English, and the dates and times of Simplified Chinese for the ids whose meaning
// depends on the language. "General" for an id that has none.
[[nodiscard]] std::string BuiltinNumberFormatCode(int32_t id);
// The built-in id under which the code may be filed without writing it; empty for any other code.
[[nodiscard]] std::optional<int32_t> SharedBuiltinNumberFormatId(std::string_view code);

}  // namespace torvane::suite::ooxml
