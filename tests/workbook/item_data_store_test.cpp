// ITEM against a real store: the amounts that the administration stored come back through the session
// object's item data, by period or by day, and an item without amounts is the batch's error.
#include <gtest/gtest.h>

#include "component/cs_rpt.h"
#include "suite/admin/suite_admin.h"
#include "suite/suite_fixture.h"

namespace torvane::testing {
namespace {

class ItemOnTheStoreTest : public SuiteTest {};

TEST_P(ItemOnTheStoreTest, StoredAmountsComeBackByPeriodAndByDay) {
    const Date day = Date::FromCivil(2008, 5, 20);
    suite::admin::SetItemData(store, {"01", "1001", "RMB", 0, 2008, 4, std::nullopt, 1.0, 2.0, 3.0, 4.0});
    suite::admin::SetItemData(store, {"01", "1001", "RMB", 0, 0, 0, Date::FromCivil(2008, 5, 19), 5.0, 6.0, 7.0, 8.0});
    CsRpt rpt;
    auto batch = [&](int32_t cycle, std::vector<Variant> call) {
        Variant params = VariantArray::Matrix(0, 0, 0, 2);
        params.MutableArray()(0, 0) = VariantArray::Vector(std::move(call));
        const int32_t result = rpt.CalcItemFormula(params, cycle, "01", "RMB", 2008, 5, day);
        return std::pair{result, params.ArrayValue()(0, result == 1 ? 1 : 2)};
    };
    EXPECT_EQ(batch(1, {"1001", "", 0, -1, "Y", "N"}), (std::pair{1, Variant(4.0)}));
    EXPECT_EQ(batch(1, {"1001", "", 0, -1, "N", "Y"}), (std::pair{1, Variant(1.0)}));
    EXPECT_EQ(batch(0, {"1001", "", 0, 0, -1, "N", "N"}), (std::pair{1, Variant(7.0)}));
    const auto missing = batch(1, {"9999", "", 0, 0, "N", "N"});
    EXPECT_EQ(missing.first, 0);
    EXPECT_TRUE(missing.second.IsString() && !missing.second.StringValue().empty()) << missing.second;
}

TORVANE_ON_BOTH_ENGINES(ItemOnTheStoreTest);

}  // namespace
}  // namespace torvane::testing
