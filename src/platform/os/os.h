// What the component asks of the operating system: its process id, the screen-wide mouse pointer and the
// beep. The pointer and the beep go to the current UI backend.
#pragma once

#include <cstdint>

namespace torvane {

inline constexpr int16_t kPointerDefault = 0;
inline constexpr int16_t kPointerHourglass = 11;

int32_t GetCurrentProcessId();
void SetScreenPointer(int16_t pointer);
int16_t ScreenPointer();
void Beep();

}  // namespace torvane
