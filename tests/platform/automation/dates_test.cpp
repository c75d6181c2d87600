// Automation dates: serials, DateAdd, date patterns, the locale's short date, a fixed today for tests.
#include <gtest/gtest.h>

#include "platform/automation/date_functions.h"
#include "platform/automation/format.h"

namespace torvane {
namespace {

Date D(int y, int m, int d) { return Date::FromCivil(y, m, d); }

TEST(DateTest, SerialsOfTheRunTime) {
    EXPECT_EQ(D(1899, 12, 30).Serial(), 0);
    EXPECT_EQ(D(1900, 1, 1).Serial(), 2);
    EXPECT_EQ(D(2008, 11, 8).Serial(), 39760);
    EXPECT_EQ(D(9999, 12, 31).Serial(), kMaxDateSerial);
    EXPECT_EQ(D(100, 1, 1).Serial(), kMinDateSerial);
    const auto c = Date(39760.75).Civil();
    EXPECT_EQ(c.year, 2008);
    EXPECT_EQ(c.day, 8);
    EXPECT_EQ(Date(39760.75).SecondsOfDay(), 18 * 3600);
}

struct AddCase {
    const char* interval;
    double number;
    Date from;
    Date expected;
};

TEST(DateAddTest, MonthsHoldTheDayToTheMonthsEnd) {
    const AddCase cases[] = {
        {"m", 1, D(2008, 1, 31), D(2008, 2, 29)}, {"m", 1, D(2007, 1, 31), D(2007, 2, 28)},
        {"m", -1, D(2008, 3, 31), D(2008, 2, 29)}, {"m", 1, D(2008, 12, 15), D(2009, 1, 15)},
        {"m", 12, D(2008, 2, 29), D(2009, 2, 28)}, {"d", -1, D(2008, 3, 1), D(2008, 2, 29)},
        {"d", -1, D(2008, 1, 1), D(2007, 12, 31)}, {"yyyy", 1, D(2008, 2, 29), D(2009, 2, 28)},
        {"q", 1, D(2008, 11, 30), D(2009, 2, 28)}, {"ww", 1, D(2008, 12, 28), D(2009, 1, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(DateAdd(c.interval, c.number, c.from), c.expected) << c.interval << c.number;
    // The last day of a month: its first day plus a month less a day.
    EXPECT_EQ(DateAdd("d", -1, DateAdd("m", 1, D(2008, 2, 1))), D(2008, 2, 29));
    EXPECT_THROW(DateAdd("d", 1, D(9999, 12, 31)), ComError);
    EXPECT_THROW(DateAdd("x", 1, D(2008, 1, 1)), ComError);
    EXPECT_EQ(DateAdd("h", 25, Date(D(2008, 1, 1).Serial() + 0.5)).Serial(), D(2008, 1, 2).Serial() + 13.0 / 24);
}

TEST(DateSerialTest, RunsOverIntoNeighbours) {
    EXPECT_EQ(DateSerial(2008, 13, 1), D(2009, 1, 1));
    EXPECT_EQ(DateSerial(2008, 2, 30), D(2008, 3, 1));
    EXPECT_EQ(DateSerial(2008, 3, 0), D(2008, 2, 29));
    EXPECT_EQ(DateSerial(2008, 0, 1), D(2007, 12, 1));
    EXPECT_EQ(DateSerial(8, 1, 1), D(2008, 1, 1));
    EXPECT_EQ(DateSerial(99, 1, 1), D(1999, 1, 1));
    EXPECT_THROW(DateSerial(10000, 1, 1), ComError);
}

TEST(FormatTest, DatePatterns) {
    EXPECT_EQ(Format(Variant(D(2008, 11, 8)), "yyyy年mm月dd日"), "2008年11月08日");
    EXPECT_EQ(Format(Variant(D(2008, 3, 5)), "yyyy-m-d"), "2008-3-5");
    EXPECT_EQ(Format(Variant(D(2008, 3, 5)), "dd"), "05");
    EXPECT_EQ(Format(Variant(Date(D(2008, 3, 5).Serial() + 0.75)), "yyyy-mm-dd hh:mm:ss"), "2008-03-05 18:00:00");
    EXPECT_EQ(Format(Variant(D(2008, 3, 5)), "\"day\" d"), "day 5");
    EXPECT_EQ(Format(Variant(1234.5), "#,##0.00"), "1,234.50");
    EXPECT_EQ(Format(Variant(7), "00"), "07");
    EXPECT_EQ(Format(Variant(2.5), ""), "2.5");
}

TEST(ShortDateTest, FollowsTheLocalePattern) {
    SetShortDatePattern("yyyy/M/d");
    EXPECT_EQ(ShortDateText(D(2008, 3, 5)), "2008/3/5");
    EXPECT_EQ(ParseDateText("2008/3/5"), D(2008, 3, 5));
    SetShortDatePattern("yyyy-MM-dd");
    EXPECT_EQ(ShortDateText(D(1900, 1, 1)), "1900-01-01");
}

TEST(ClockTest, TestsCanFixToday) {
    SetClockForTests(Date(D(2008, 5, 17).Serial() + 0.25));
    EXPECT_EQ(Today(), D(2008, 5, 17));
    SetClockForTests(std::nullopt);
    EXPECT_GT(Today().Year(), 2000);
}

}  // namespace
}  // namespace torvane
