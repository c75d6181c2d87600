#include "suite/sheet/formula/content_limits.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "suite/sheet/formula/calculation_limits.h"

namespace torvane::suite {

uint64_t MaxWorkbookCells() {
    static const uint64_t limit = [] {
        const char* text = std::getenv("TORVANE_MAX_CELLS");
        if (!text) return kDefaultMaxWorkbookCells;
        uint64_t value = 0;
        const std::string_view digits(text);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value == 0) return kDefaultMaxWorkbookCells;
        return value;
    }();
    return limit;
}

void RaiseCellLimit(uint64_t limit) {
    throw CalculationLimitError("工作簿的单元格超过了 {0} 个的限制，没有读取。", limit, sheet_errc::kContentRefused);
}

}  // namespace torvane::suite
