// The most that one recalculation (or one evaluation of a formula text) may do, so that a hostile or careless
// workbook stops with a clear message instead of exhausting the machine: steps of work (a formula part
// evaluated, a cell of an area read) and bytes of memory held in the arrays and texts it makes. The limits
// are a process-wide setting, taken from the environment (TORVANE_CALC_MAX_STEPS, in millions of steps, and
// TORVANE_CALC_MAX_MEMORY_MB) when given as positive whole numbers; the defaults leave room for workbooks far
// beyond any report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/automation/com_error.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {

struct CalculationLimits {
    // A full recalculation of a million cells of report takes fewer than two million steps and little memory.
    uint64_t maxWork = 1'000'000'000;             // steps
    uint64_t maxMemoryBytes = uint64_t(1) << 30;  // 1 GiB
};

// The limits that recalculations in this process keep to; ResetCalculationLimits reads them again.
[[nodiscard]] CalculationLimits& ProcessCalculationLimits();
void ResetCalculationLimits();

// The memory that one calculation holds, shared by the arrays it makes: each takes its share when made and
// gives it back when it goes, whichever outlives the other.
class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t limit) : limit_(limit) {}
    // Takes bytes, or fails with the calculation error (sheet_errc::kCalculationTooLarge).
    void Take(uint64_t bytes);
    void Give(uint64_t bytes) { held_ = bytes > held_ ? 0 : held_ - bytes; }
    [[nodiscard]] uint64_t Held() const { return held_; }

private:
    uint64_t limit_;
    uint64_t held_ = 0;
};

// The error of a recalculation that reached a limit (sheet_errc::kCalculationTooLarge), or of content refused
// by the size limits of its reader (sheet_errc::kContentRefused). Its description is in Simplified Chinese,
// as the workbook engine's are; the suite shows it in the person's language from its built-in words and the
// limit (TranslatedError).
class CalculationLimitError : public ComError {
public:
    CalculationLimitError(std::string_view builtIn, uint64_t limit, int32_t number = sheet_errc::kCalculationTooLarge);
    [[nodiscard]] std::string_view BuiltIn() const { return builtIn_; }
    [[nodiscard]] uint64_t Limit() const { return limit_; }

private:
    std::string_view builtIn_;  // a pattern with {0} for the limit
    uint64_t limit_;
};

// Fails with the calculation error for work beyond the limit.
[[noreturn]] void RaiseWorkLimit(uint64_t limit);

}  // namespace torvane::suite
