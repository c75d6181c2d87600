#include "dataservices/cycles.h"

#include "localisation/resource_strings.h"
#include "platform/services/message_service.h"

namespace torvane {

std::string CycleName(int32_t cycle) {
    switch (cycle) {
        case cycle::kDaily: return LoadResString("日报");
        case cycle::kMonthly: return LoadResString("月报");
        case cycle::kQuarterly: return LoadResString("季报");
        case cycle::kHalfYearly: return LoadResString("半年报");
        case cycle::kYearly: return LoadResString("年报");
        default: return {};
    }
}

bool IsPossibleMonth(int32_t month) { return month >= 1 && month <= 12; }

void RefuseImpossibleMonth() { MessageService().ShowMessage(LoadResString("请指定1至12之间的月份！")); }

std::optional<PeriodMonths> PeriodMonthRange(int32_t cycle, int32_t period) {
    switch (cycle) {
        case cycle::kDaily: return PeriodMonths{0, 0};
        case cycle::kMonthly: return PeriodMonths{period, period};
        case cycle::kQuarterly:
        case cycle::kHalfYearly: {
            const int32_t periods = 12 / cycle;
            if (period < 1 || period > periods) return std::nullopt;
            return PeriodMonths{(period - 1) * cycle + 1, period * cycle};
        }
        case cycle::kYearly: return PeriodMonths{1, 12};
        default: return std::nullopt;
    }
}

}  // namespace torvane
