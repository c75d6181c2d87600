// The access rights checks: one per guarded function of CsRpt, each asking the suite's rights component for
// one right code. A check never raises: every failure counts as a refused right.
#pragma once

#include <cstdint>

namespace torvane {

namespace right {
inline constexpr int32_t kReceiveTemplates = 1024;
inline constexpr int32_t kModifyTemplate = 2048;
inline constexpr int32_t kDeleteTemplate = 4096;
inline constexpr int32_t kFillData = 8192;
inline constexpr int32_t kHandInData = 16384;
inline constexpr int32_t kDeletePeriodData = -32768;  // the 32-bit value FFFF8000, passed exactly so
inline constexpr int32_t kView = 65536;
}  // namespace right

[[nodiscard]] bool CheckReceiveTemplates();
[[nodiscard]] bool CheckModifyTemplate();
[[nodiscard]] bool CheckDeleteTemplate();
[[nodiscard]] bool CheckFillData();
[[nodiscard]] bool CheckHandInData();
[[nodiscard]] bool CheckDeletePeriodData();
[[nodiscard]] bool CheckView();

}  // namespace torvane
