// ITEM against fakes: data types, period offsets, daily reports, and the errors that end a batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/cs_rpt.h"
#include "support/fake_suite.h"

namespace torvane::testing {
namespace {

// The cycle also decides how a call's arguments are laid out: a monthly call has offsets for year
// and period before the two flags, a daily one has offsets for year, month and day.
constexpr int32_t kMonthly = 1;
constexpr int32_t kDaily = 0;

// ITEM calls through CsRpt.CalcItemFormula, against the session object's item data set.
class ItemDataTest : public SuiteFixture {
protected:
    ItemDataTest() {
        RegisterSession();
        RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
        csWin = RegisterFake<FakeCsWin>(progid::kCsWin);
        auto stored = std::make_shared<FakeCsItemData>();
        // Each amount equals the number of the data type that selects it, from 1 for the
        // year-begin amount to 4 for the accumulated one. A test can therefore compare the cell
        // with the type itself.
        stored->yearBeginAmount = 1.0;
        stored->yearBeginAccuAmount = 2.0;
        stored->amount = 3.0;
        stored->accuAmount = 4.0;
        // The data set and the fixture share this one record, so setting answer->dataType later
        // changes what the next lookup returns.
        csWin->rptObjects->itemDataSet->detail = answer = stored;
    }

    // A batch of calls, one row each, and the report's context.
    int32_t Calc(const std::vector<std::vector<Variant>>& calls, int32_t cycle, int32_t year = 2008,
                 int32_t period = 5, Date day = Date::FromCivil(2008, 3, 31)) {
        // Rows count from 1, with the arguments in column 0, the amount in column 1 and the error
        // description in column 2.
        params = VariantArray::Matrix(1, static_cast<int32_t>(calls.size()), 0, 2);
        for (size_t i = 0; i < calls.size(); ++i)
            params.MutableArray()(static_cast<int32_t>(i) + 1, 0) = VariantArray::Vector(calls[i], 1);
        CsRpt rpt;
        return rpt.CalcItemFormula(params, cycle, "01", "RMB", year, period, day);
    }
    const Variant& Cell(int32_t row, int32_t col) const { return params.ArrayValue()(row, col); }
    // Each evaluated row creates its own query object, so n is the position of the row in the
    // batch, counted from 0. Asking for a query that was never made throws.
    const FakeCsItemData& Query(size_t n = 0) const { return *csWin->rptObjects->itemDataSet->created.at(n); }

    std::shared_ptr<FakeCsWin> csWin;
    std::shared_ptr<FakeCsItemData> answer;
    Variant params;
};

TEST_F(ItemDataTest, TheFlagsChooseTheDataTypeAndTheStoredRecordsTypeTheAmount) {
    struct Case {
        Variant accumulated, yearBegin;
        int32_t dataType;
    };
    // Only a capital "Y" sets a flag. "y", "YES", 1 and an Empty value all count as not set, and
    // with neither flag set the type is 3, the plain amount.
    const Case cases[] = {
        {"N", "Y", 1}, {"Y", "Y", 2}, {Variant(), Variant(), 3}, {"Y", "N", 4}, {"y", "y", 3}, {1, "YES", 3},
    };
    for (const auto& c : cases) {
        SuiteCalls().clear();
        // Query() reads the first object created, so the objects of the previous case have to go.
        csWin->rptObjects->itemDataSet->created.clear();
        // The type in the answer, not the one in the query, picks the amount. The two are kept
        // equal here so that both can be checked against the same number.
        answer->dataType = c.dataType;
        ASSERT_EQ(Calc({{"1001", "ignored", 0, 0, c.accumulated, c.yearBegin}}, kMonthly), 1);
        EXPECT_EQ(Query().dataType, c.dataType) << c.accumulated << " " << c.yearBegin;
        EXPECT_EQ(Cell(1, 1), Variant(double(c.dataType))) << c.accumulated << " " << c.yearBegin;
        // The daily form reads its flags one place further on.
        csWin->rptObjects->itemDataSet->created.clear();
        ASSERT_EQ(Calc({{"1001", "ignored", 0, 0, 0, c.accumulated, c.yearBegin}}, kDaily), 1);
        EXPECT_EQ(Query().dataType, c.dataType) << "daily " << c.accumulated << " " << c.yearBegin;
    }
    answer->dataType = 9;  // a type of its own gives nothing
    // The flags ask for type 3, but the record says 9, so the cell stays Empty while the batch
    // still succeeds.
    ASSERT_EQ(Calc({{"1001", "", 0, 0, "N", "N"}}, kMonthly), 1);
    EXPECT_EQ(Cell(1, 1), Variant());
}

TEST_F(ItemDataTest, OffsetsMoveThePeriodWithoutWrappingIntoAnotherYear) {
    answer->dataType = 3;
    // The base is period 3 of 2008. The first row goes back one period to 2. The second goes one
    // year on and five periods back, to 2009 and -2. The third has an Empty year offset, which
    // counts as 0.
    ASSERT_EQ(Calc({{"1001", "", 0, -1, "N", "N"}, {"6001", "", "1", -5, "N", "N"}, {"6001", "", Variant(), 0.5, "", ""}},
                   kMonthly, 2008, 3),
              1);
    EXPECT_EQ(CallTexts("CsItemData")[0], R"(CsItemData.SetCompanyNum(String "01"))");
    EXPECT_EQ(Query(0).itemNum, Variant("1001"));
    EXPECT_EQ(Query(0).currencyNum, "RMB");
    EXPECT_EQ(Query(0).year, 2008);
    EXPECT_EQ(Query(0).period, 2);
    EXPECT_EQ(Query(1).year, 2009);
    EXPECT_EQ(Query(1).period, -2);
    EXPECT_EQ(Query(2).year, 2008);
    EXPECT_EQ(Query(2).period, 4);  // 3.5 to the even neighbour
    EXPECT_EQ(CallsTo("CsItemData", "SetDataClass")[0].args[0], Variant(int16_t{0}));
    // A monthly query is identified by year and period alone, so the day handed to the batch must
    // not reach it.
    EXPECT_TRUE(CallsTo("CsItemData", "SetDay").empty());
}

TEST_F(ItemDataTest, ADailyReportOffsetsEachPartOfItsDay) {
    answer->dataType = 3;
    ASSERT_EQ(Calc({{"1001", "", 0, 0, 0, "N", "N"}, {"1001", "", -1, 2, -30, "N", "N"}}, kDaily), 1);
    EXPECT_EQ(Query(0).day, Date::FromCivil(2008, 3, 31));
    // The offsets apply to each part separately: 2008-1 is 2007, 3+2 is May and 31-30 is the 1st.
    // Nothing is carried from one part into another.
    EXPECT_EQ(Query(1).day, Date::FromCivil(2007, 5, 1));
    // A daily query is identified by its date alone.
    EXPECT_TRUE(CallsTo("CsItemData", "SetYear").empty());
}

TEST_F(ItemDataTest, AnErrorEndsTheBatchAndEveryRowGetsItsDescription) {
    answer->dataType = 3;
    // The second row asks for 2008-2-31, which is no date; the first keeps its amount.
    const int32_t result = Calc({{"1001", "", 0, 0, 0, "N", "N"}, {"1001", "", 0, -1, 0, "N", "N"},
                                 {"1001", "", 0, 0, 0, "N", "N"}},
                                kDaily);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Cell(1, 1), Variant(3.0));
    EXPECT_EQ(Cell(2, 1), Variant());
    // The third row is a valid call, but it comes after the failing one and is never evaluated.
    EXPECT_EQ(Cell(3, 1), Variant());
    // The description goes into the error column of all rows, including the first, which has its
    // amount. A filled error column therefore does not mean that the row itself failed.
    for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(Cell(row, 2), Variant(StandardDescription(errc::kTypeMismatch))) << row;
    // The failing row had already created its query when its date was rejected, which makes two.
    // The third row created none.
    EXPECT_EQ(csWin->rptObjects->itemDataSet->created.size(), 2u);
}

TEST_F(ItemDataTest, AMissingItemOrSessionIsTheBatchsError) {
    // An error raised by the suite keeps its own description on the way to the cell, rather than
    // being replaced by a standard one.
    csWin->rptObjects->itemDataSet->Fail("GetDetailByObject", ComError(5, "no amounts for item 1001"));
    EXPECT_EQ(Calc({{"1001", "", 0, 0, "N", "N"}}, kMonthly), 0);
    EXPECT_EQ(Cell(1, 2), Variant("no amounts for item 1001"));

    ComponentRegistry::Instance().Unregister(progid::kCsWin);
    // The component holds on to a session once it has one, so removing the registration is not
    // enough. The held session has to go as well to force a new creation that fails.
    Component().CsWinSession.reset();
    // The second row is too short to be a call, but the missing session ends the batch first, so
    // its cell shows that error.
    EXPECT_EQ(Calc({{"1001", "", 0, 0, "N", "N"}, {"1001"}}, kMonthly), 0);
    EXPECT_EQ(Cell(2, 2), Variant(StandardDescription(errc::kCannotCreateObject)));
}

}  // namespace
}  // namespace torvane::testing
