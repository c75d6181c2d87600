// The error numbers that the embedded suite raises, in the range that automation components keep for their
// own errors (vbObjectError + 513 and up), so that a caller can tell a refused filter from a busy store.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/com_error.h"

namespace torvane::suite {

namespace suite_errc {
inline constexpr int32_t kObjectErrorBase = errc::kObjectErrorBase;
inline constexpr int32_t kStoreFailed = kObjectErrorBase + 513;
inline constexpr int32_t kStoreBusy = kObjectErrorBase + 514;
inline constexpr int32_t kFilterRefused = kObjectErrorBase + 515;
inline constexpr int32_t kSessionInvalid = kObjectErrorBase + 516;
inline constexpr int32_t kNotFound = kObjectErrorBase + 517;
inline constexpr int32_t kBadInput = kObjectErrorBase + 518;
inline constexpr int32_t kExchangeRefused = kObjectErrorBase + 519;
}  // namespace suite_errc

inline constexpr const char* kStoreSource = "Torvane.Store";

// Raises a suite error with the store as its source.
[[noreturn]] void RaiseSuiteError(int32_t number, std::string description, std::string source = kStoreSource);

}  // namespace torvane::suite
