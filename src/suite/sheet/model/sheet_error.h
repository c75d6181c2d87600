// The errors that the workbook engine raises: content that cannot be read, names that are protected or
// missing, invalid sheet names, cell addresses or defined names, and texts that are no UTF-8. Their numbers
// lie in the range that automation components keep for their own errors, after those of the store, so that
// a caller can tell a damaged workbook from a refused name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/com_error.h"

namespace torvane::suite {

namespace sheet_errc {
inline constexpr int32_t kObjectErrorBase = errc::kObjectErrorBase;
inline constexpr int32_t kContentRefused = kObjectErrorBase + 601;
inline constexpr int32_t kNamesProtected = kObjectErrorBase + 602;
inline constexpr int32_t kNoSuchName = kObjectErrorBase + 603;
inline constexpr int32_t kInvalidName = kObjectErrorBase + 604;
inline constexpr int32_t kInvalidAddress = kObjectErrorBase + 605;
inline constexpr int32_t kInvalidText = kObjectErrorBase + 606;
// A recalculation that would do more work or hold more memory than the calculation limits allow.
inline constexpr int32_t kCalculationTooLarge = kObjectErrorBase + 620;
}  // namespace sheet_errc

inline constexpr const char* kSheetSource = "Torvane.Sheet";

[[noreturn]] void RaiseSheetError(int32_t number, std::string description);

}  // namespace torvane::suite
