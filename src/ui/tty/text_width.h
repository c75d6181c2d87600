// How many terminal columns a text takes: East Asian wide and full-width characters (Chinese, Japanese,
// Korean, full-width forms) take two, combining marks none, everything else one. Tables of template names
// line up only when they are padded by columns, not by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane::ui {

[[nodiscard]] size_t DisplayWidth(std::string_view text);
// The text followed by blanks up to width columns (a wider text stays as it is).
[[nodiscard]] std::string PadToWidth(std::string_view text, size_t width);

}  // namespace torvane::ui
