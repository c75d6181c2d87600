#include "suite/sheet/formula/calculation_limits.h"

#include <fmt/format.h>

#include "suite/i18n/suite_text.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {

CalculationLimits& ProcessCalculationLimits() {
    static CalculationLimits limits;
    return limits;
}

void ResetCalculationLimits() { ProcessCalculationLimits() = CalculationLimits(); }

void MemoryBudget::Take(uint64_t bytes) {
    if (bytes > limit_ || held_ > limit_ - bytes)
        RaiseSheetError(sheet_errc::kCalculationTooLarge,
                        fmt::format(fmt::runtime(SuiteText("公式计算需要的内存超过了 {0} MB 的限制，计算已停止。")),
                                    limit_ >> 20));
    held_ += bytes;
}

void RaiseWorkLimit(uint64_t limit) {
    RaiseSheetError(sheet_errc::kCalculationTooLarge,
                    fmt::format(fmt::runtime(SuiteText("公式计算超过了 {0} 步的工作量限制，计算已停止。")), limit));
}

}  // namespace torvane::suite
