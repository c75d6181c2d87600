// Report cycles: months into periods, the cycles' names, the months that each period covers.
#include "dataservices/cycles.h"

#include <gtest/gtest.h>

#include "support/fake_suite.h"

namespace torvane {
namespace {

class CyclesTest : public testing::SuiteFixture {};

TEST_F(CyclesTest, MonthsTurnIntoPeriods) {
    struct Case {
        int32_t month, cycle, period;
    };
    const Case cases[] = {
        {5, 3, 2}, {12, 3, 4}, {1, 3, 1}, {6, 6, 1}, {7, 6, 2}, {9, 12, 1}, {9, 1, 9}, {9, 0, 0},
        {0, 3, 0},   // rounded down, not toward zero
        {13, 12, 2}, // the month is not checked
        {9, 2, 5},   // a code that is no cycle still divides
    };
    for (const auto& c : cases) EXPECT_EQ(MonthToPeriod(c.month, c.cycle), c.period) << c.month << "/" << c.cycle;
}

TEST_F(CyclesTest, CyclesHaveTheirNames) {
    const std::pair<int32_t, std::string> cases[] = {
        {0, "日报"}, {1, "月报"}, {3, "季报"}, {6, "半年报"}, {12, "年报"}, {2, ""}, {-1, ""},
    };
    for (const auto& [cycle, name] : cases) EXPECT_EQ(CycleName(cycle), name) << cycle;
}

TEST_F(CyclesTest, PeriodsCoverTheirMonths) {
    struct Case {
        int32_t cycle, period;
        std::optional<std::pair<int32_t, int32_t>> months;
    };
    const Case cases[] = {
        {0, 7, {{0, 0}}},   {1, 5, {{5, 5}}},   {3, 1, {{1, 3}}},  {3, 4, {{10, 12}}}, {3, 5, std::nullopt},
        {3, 0, std::nullopt}, {6, 2, {{7, 12}}}, {6, 3, std::nullopt}, {12, 9, {{1, 12}}}, {2, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        auto range = PeriodMonthRange(c.cycle, c.period);
        ASSERT_EQ(range.has_value(), c.months.has_value()) << c.cycle << "/" << c.period;
        if (range) {
            EXPECT_EQ(std::make_pair(range->first, range->last), *c.months) << c.cycle << "/" << c.period;
        }
    }
}

}  // namespace
}  // namespace torvane
