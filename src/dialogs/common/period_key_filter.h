// What the year and month boxes of the dialogs accept as typed keys: digits, "." and control keys such as
// backspace. Anything else, a double-byte character included, is refused with a beep.
#pragma once

#include <cstdint>

namespace torvane {

// Sets keyAscii to 0 and beeps when the key is refused.
void FilterPeriodKey(int16_t& keyAscii);

}  // namespace torvane
