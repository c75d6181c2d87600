// The automation conversions: CLng, CInt, Val, CStr, CDate and comparison, with the run time's errors.
#include "platform/automation/conversions.h"

#include <gtest/gtest.h>

#include "platform/automation/date_functions.h"

namespace torvane {
namespace {

struct LongCase {
    Variant input;
    int32_t expected;
};

TEST(CLngTest, ConvertsAsTheRunTimeDoes) {
    const LongCase cases[] = {
        {2.5, 2},           {3.5, 4},          {-2.5, -2},        {0.5, 0},         {1.5, 2},
        {"12", 12},         {" 12 ", 12},      {"-7", -7},        {"2.5", 2},       {"1e3", 1000},
        {"&H10", 16},       {"&HFFFF", -1},    {Variant(), 0},    {true, -1},       {false, 0},
        {int16_t{-100}, -100}, {Variant(2147483647.4), 2147483647}, {Date(39760.0), 39760},
    };
    for (const auto& c : cases) EXPECT_EQ(CLng(c.input), c.expected) << c.input;
}

struct ErrorCase {
    Variant input;
    int32_t error;
};

TEST(CLngTest, FailsWithTheRunTimesErrors) {
    const ErrorCase cases[] = {
        {"12ab", errc::kTypeMismatch},   {"", errc::kTypeMismatch},         {"abc", errc::kTypeMismatch},
        {Variant::Null(), errc::kInvalidUseOfNull}, {2147483648.0, errc::kOverflow}, {"-2147483649", errc::kOverflow},
        {Variant::Error(2029), errc::kTypeMismatch},
    };
    for (const auto& c : cases) {
        try {
            CLng(c.input);
            ADD_FAILURE() << "no error for " << c.input;
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.input;
        }
    }
}

TEST(CIntTest, RangeIsSixteenBits) {
    EXPECT_EQ(CInt(Variant(32767.0)), 32767);
    EXPECT_EQ(CInt(Variant(-32768)), -32768);
    EXPECT_THROW(CInt(Variant(32768)), ComError);
    EXPECT_EQ(CInt(Variant(6.5)), 6);
}

TEST(ValTest, ReadsTheNumericPrefix) {
    const std::pair<const char*, double> cases[] = {
        {"12ab", 12}, {"  -3.5x", -3.5}, {"1 2 3", 123}, {"", 0}, {"abc", 0}, {".5", 0.5},
        {"1.5e2", 150}, {"1e", 1}, {"&H1F", 31}, {"2008", 2008}, {"5.", 5}, {"-", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(Val(text), expected) << text;
    EXPECT_THROW(Val(Variant::Null()), ComError);
}

TEST(CStrTest, TextsOfEveryKind) {
    SetShortDatePattern("yyyy-MM-dd");
    EXPECT_EQ(CStr(Variant()), "");
    EXPECT_EQ(CStr(Variant(int16_t{-100})), "-100");
    EXPECT_EQ(CStr(Variant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(CStr(Variant(1e20)), "1E+20");
    EXPECT_EQ(CStr(Variant(2.5)), "2.5");
    EXPECT_EQ(CStr(Variant(true)), "True");
    EXPECT_EQ(CStr(Variant(Date::FromCivil(2008, 11, 8))), "2008-11-08");
    EXPECT_EQ(CStr(Variant(Date(Date::FromCivil(2008, 11, 8).Serial() + 0.5))), "2008-11-08 12:00:00");
    EXPECT_THROW(CStr(Variant::Null()), ComError);
}

TEST(CDateTest, YearMonthDayTextsWhateverTheLocale) {
    SetShortDatePattern("dd/MM/yyyy");
    EXPECT_EQ(CDate("2008-2-29"), Date::FromCivil(2008, 2, 29));
    EXPECT_EQ(CDate("1900-1-1"), Date::FromCivil(1900, 1, 1));
    EXPECT_EQ(CDate("9999-12-31"), Date::FromCivil(9999, 12, 31));
    EXPECT_EQ(CDate("08/11/2008"), Date::FromCivil(2008, 11, 8));  // the locale's own form is read too
    SetShortDatePattern("yyyy-MM-dd");
    for (const char* bad : {"2008-2-30", "2007-2-29", "2008-13-1", "2008-0-1", "2008-4-31", "abc", "2008-2"}) {
        try {
            CDate(bad);
            ADD_FAILURE() << bad;
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), errc::kTypeMismatch) << bad;
        }
    }
    EXPECT_FALSE(IsDate(Variant("2008-2-30")));
    EXPECT_TRUE(IsDate(Variant("2008-2-29")));
}

TEST(VarEqualsTest, ComparesAsTheEqualsOperator) {
    EXPECT_TRUE(VarEquals(Variant(int16_t{8}), Variant(8)));
    EXPECT_TRUE(VarEquals(Variant("8"), Variant(8)));
    EXPECT_FALSE(VarEquals(Variant("x"), Variant(8)));
    EXPECT_FALSE(VarEquals(Variant::Null(), Variant::Null()));
    EXPECT_TRUE(VarEquals(Variant(Date::FromCivil(2008, 1, 1)), Variant(Date::FromCivil(2008, 1, 1))));
    EXPECT_FALSE(VarEquals(Variant("a"), Variant("A")));
}

}  // namespace
}  // namespace torvane
