// The number in a year or month box, read in the two ways that the dialogs read it: the open command takes
// the whole text as a number, the audits and the period deletion the number that the text starts with.
// Both round to a whole number, halves to the even neighbour.
#pragma once

#include <cstdint>

namespace torvane {

class TextBox;

// Error 13 for a text that is no number (an empty one included), 6 for one that no 32-bit number holds.
[[nodiscard]] int32_t WholeNumberIn(const TextBox& box);
// 0 for a text that starts with no number; error 6 for one that no 32-bit number holds.
[[nodiscard]] int32_t LeadingNumberIn(const TextBox& box);

}  // namespace torvane
