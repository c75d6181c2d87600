#include "dialogs/common/period_key_filter.h"

#include "platform/os/os.h"

namespace torvane {

void FilterPeriodKey(int16_t& keyAscii) {
    // Double-byte characters arrive with a negative code.
    const bool doubleByte = keyAscii < 0 || keyAscii > 255;
    const bool refused = keyAscii >= 32 && !(keyAscii >= '0' && keyAscii <= '9') && keyAscii != '.';
    if (doubleByte || refused) {
        keyAscii = 0;
        Beep();
    }
}

}  // namespace torvane
