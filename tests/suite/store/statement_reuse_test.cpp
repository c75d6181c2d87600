// A statement that is prepared again while its cached copy is still being stepped gets one of its own for that
// use, on both engines and inside a round trip sent ahead; the cached copy serves again once both are done.
#include <vector>

#include <gtest/gtest.h>

#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

class StatementReuseTest : public testing::SuiteTest {};

TEST_P(StatementReuseTest, TheSameStatementSteppedInsideItselfRunsOnItsOwnCopy) {
    auto database = OpenStore(store);
    const char* kSql = "SELECT ?1 + 1";
    std::vector<int64_t> seen;
    {
        auto outer = database->Prepare(kSql);
        outer.Bind(1, int64_t{10});
        ASSERT_TRUE(outer.Next());
        for (int64_t i = 0; i < 3; ++i) {
            auto inner = database->Prepare(kSql);
            inner.Bind(1, i);
            database->SendWithNextStatement(inner);
            ASSERT_TRUE(inner.Next());
            seen.push_back(inner.Int(0));
        }
        seen.push_back(outer.Int(0));
        EXPECT_FALSE(outer.Next());
    }
    auto again = database->Prepare(kSql);
    again.Bind(1, int64_t{41});
    ASSERT_TRUE(again.Next());
    seen.push_back(again.Int(0));
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 11, 42}));
}

TORVANE_ON_BOTH_ENGINES(StatementReuseTest);

}  // namespace
}  // namespace torvane::suite
