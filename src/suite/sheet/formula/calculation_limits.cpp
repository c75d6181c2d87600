#include "suite/sheet/formula/calculation_limits.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "platform/automation/process_state.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {

namespace {

// A positive whole number from the environment, times the unit; empty when not given so.
std::optional<uint64_t> Setting(const char* name, uint64_t unit) {
    const char* text = std::getenv(name);
    if (!text) return std::nullopt;
    uint64_t value = 0;
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > UINT64_MAX / unit)
        return std::nullopt;
    return value * unit;
}

CalculationLimits FromEnvironment() {
    CalculationLimits limits;
    if (auto steps = Setting("TORVANE_CALC_MAX_STEPS", 1'000'000)) limits.maxWork = *steps;
    if (auto bytes = Setting("TORVANE_CALC_MAX_MEMORY_MB", uint64_t(1) << 20)) limits.maxMemoryBytes = *bytes;
    return limits;
}

}  // namespace

CalculationLimits& ProcessCalculationLimits() {
    static CalculationLimits limits = FromEnvironment();
    return limits;
}

void ResetCalculationLimits() { ProcessCalculationLimits() = FromEnvironment(); }

const ProcessState kCalculationLimitsState(ResetCalculationLimits);

CalculationLimitError::CalculationLimitError(std::string_view builtIn, uint64_t limit, int32_t number)
    : ComError(number, fmt::format(fmt::runtime(builtIn), limit), kSheetSource),
      builtIn_(builtIn),
      limit_(limit) {}

void MemoryBudget::Take(uint64_t bytes) {
    if (bytes > limit_ || held_ > limit_ - bytes)
        throw CalculationLimitError("公式计算需要的内存超过了 {0} MB 的限制，计算已停止。", limit_ >> 20);
    held_ += bytes;
}

void RaiseWorkLimit(uint64_t limit) {
    throw CalculationLimitError("公式计算超过了 {0} 步的工作量限制，计算已停止。", limit);
}

}  // namespace torvane::suite
