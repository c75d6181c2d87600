// Date functions of the automation run time: DateSerial, DateAdd, the clock, and the texts of dates. The
// short date text follows the platform locale's pattern, yyyy-MM-dd unless a setting says otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/date.h"

namespace torvane {

// Year, month and day that may run over (month 13 is January of the next year, day 0 the last day of the
// month before); years 0 to 29 mean 2000 to 2029 and 30 to 99 mean 1930 to 1999. Error 5 out of range.
Date DateSerial(int32_t year, int32_t month, int32_t day);

// Adds number intervals: "yyyy" years, "q" quarters, "m" months (the day is held to the month's last day),
// "d", "y" or "w" days, "ww" weeks, "h" hours, "n" minutes, "s" seconds. Error 5 for another interval or a
// result out of range.
Date DateAdd(std::string_view interval, double number, Date date);

// The current date (midnight) and date and time; tests may fix the clock.
Date Today();
Date Now();
void SetClockForTests(std::optional<Date> now);

// The locale's short date pattern in the platform's notation (yyyy, yy, MM, M, dd, d), yyyy-MM-dd by default.
void SetShortDatePattern(std::string pattern);
const std::string& ShortDatePattern();
// A date in the short date form, with no time part.
std::string ShortDateText(Date date);
// A date as CStr gives it: the short date form, followed by the time of day (HH:mm:ss) when that is not
// midnight; a time alone for a date of day zero with a time.
std::string DateText(Date date);

// Reads a date text: year-month-day (with "-", "/" or "." between) whatever the locale, or the short date
// form, each optionally followed by a time h:mm[:ss]. Empty when the text is no valid date.
std::optional<Date> ParseDateText(std::string_view text);

}  // namespace torvane
