// Dates and times as workbooks keep them: a serial number of days with the time of day as its fraction.
// In the 1900 date system day 1 is 1900-01-01 and, as the first spreadsheets had it and the current form
// keeps it, day 60 is the 29th of February 1900, which never was; from day 61 (1900-03-01) on the serial is
// that of automation dates. In the 1904 date system day 0 is 1904-01-01. Both end at 9999-12-31.
#pragma once

#include <cstdint>
#include <optional>

namespace torvane::suite {

enum class DateSystem : uint8_t { k1900, k1904 };

struct CivilDay {
    int32_t year = 1900;
    int32_t month = 1;
    int32_t day = 0;
    friend bool operator==(const CivilDay&, const CivilDay&) = default;
};

// The serial of a calendar date; the month and day may run past their ends (month 13 is January of the next
// year, day 0 the last of the month before), as DATE takes them. Empty outside the system's range.
[[nodiscard]] std::optional<double> SerialFromCivil(int64_t year, int64_t month, int64_t day, DateSystem system);
// The calendar date of a serial's whole days; empty outside the range. Day 0 of the 1900 system is shown as
// 1900-01-00, as spreadsheets show it.
[[nodiscard]] std::optional<CivilDay> CivilFromSerial(double serial, DateSystem system);
// The last serial that is a date.
[[nodiscard]] double MaxDateSerial(DateSystem system);
// 0 for Sunday to 6 for Saturday.
[[nodiscard]] int32_t WeekdayOfSerial(double serial, DateSystem system);
[[nodiscard]] bool IsLeapYear(int64_t year);
[[nodiscard]] int32_t DaysInMonthOf(int64_t year, int32_t month);

}  // namespace torvane::suite
