#include "suite/sheet/model/date_serial.h"

#include <cmath>
#include <cstdlib>

#include "platform/automation/date.h"

namespace torvane::suite {
namespace {

constexpr double k1904Offset = 1462;  // days from 1899-12-30 to 1904-01-01
constexpr double kMax1900 = 2958465;  // 9999-12-31
constexpr double kMax1904 = kMax1900 - k1904Offset;

}  // namespace

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The calendar repeats every 400 years, which brings any year into the range that DaysInMonth takes.
int32_t DaysInMonthOf(int64_t year, int32_t month) {
    return DaysInMonth(static_cast<int32_t>(year % 400 + 2000), month);
}

double MaxDateSerial(DateSystem system) { return system == DateSystem::k1904 ? kMax1904 : kMax1900; }

std::optional<double> SerialFromCivil(int64_t year, int64_t month, int64_t day, DateSystem system) {
    // Far beyond any date, so that the sums below cannot overflow.
    if (std::llabs(year) > 100000 || std::llabs(month) > 1200000 || std::llabs(day) > 100000000) return std::nullopt;
    const int64_t months = year * 12 + (month - 1);
    const int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t m = months - y * 12 + 1;
    // The day runs on from the first of the month, so that before March 1900 the count takes the 29th of
    // February to have been, as the 1900 system does: DATE(1900,3,0) is day 60. The automation date of the
    // first is the serial of the 1900 system from March 1900 on.
    if (y < 100 || y > 9999) return std::nullopt;
    auto first = static_cast<int64_t>(Date::FromCivil(static_cast<int32_t>(y), static_cast<int32_t>(m), 1).Serial());
    if (system == DateSystem::k1904)
        first -= static_cast<int64_t>(k1904Offset);
    else if (first < 61)
        first -= 1;
    const int64_t serial = first + day - 1;
    if (serial < 0 || double(serial) > MaxDateSerial(system)) return std::nullopt;
    return double(serial);
}

std::optional<CivilDay> CivilFromSerial(double serial, DateSystem system) {
    if (!(serial >= 0) || serial >= MaxDateSerial(system) + 1) return std::nullopt;
    const double days = std::floor(serial);
    CivilDate civil;
    if (system == DateSystem::k1904) {
        civil = Date(days + k1904Offset).Civil();
    } else {
        if (days == 0) return CivilDay{1900, 1, 0};
        if (days == 60) return CivilDay{1900, 2, 29};
        civil = Date(days < 60 ? days + 1 : days).Civil();
    }
    return CivilDay{civil.year, civil.month, civil.day};
}

int32_t WeekdayOfSerial(double serial, DateSystem system) {
    // 1900-01-00 counts as a Saturday, as the spreadsheets count it, so that day 1 is a Sunday; the days of
    // the 1904 system start on a Friday.
    auto days = static_cast<int64_t>(std::floor(serial));
    if (system == DateSystem::k1904) days += static_cast<int64_t>(k1904Offset);
    const int64_t weekday = (days + 6) % 7;
    return static_cast<int32_t>(weekday < 0 ? weekday + 7 : weekday);
}

}  // namespace torvane::suite
