#include "suite/sheet/model/date_serial.h"

#include <cmath>
#include <cstdlib>

namespace torvane::suite {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDay CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    return {static_cast<int32_t>(y + (m <= 2)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

constexpr int64_t k1899Dec30 = DaysFromCivil(1899, 12, 30);
constexpr int64_t k1904Jan1 = DaysFromCivil(1904, 1, 1);
constexpr double kMax1900 = 2958465;  // 9999-12-31
constexpr double kMax1904 = kMax1900 - 1462;

}  // namespace

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonthOf(int64_t year, int32_t month) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

double MaxDateSerial(DateSystem system) { return system == DateSystem::k1904 ? kMax1904 : kMax1900; }

std::optional<double> SerialFromCivil(int64_t year, int64_t month, int64_t day, DateSystem system) {
    // Far beyond any date, so that the sums below cannot overflow.
    if (std::llabs(year) > 100000 || std::llabs(month) > 1200000 || std::llabs(day) > 100000000) return std::nullopt;
    const int64_t months = year * 12 + (month - 1);
    const int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t m = months - y * 12 + 1;
    // The day runs on from the first of the month, so that before March 1900 the count takes the 29th of
    // February to have been, as the 1900 system does: DATE(1900,3,0) is day 60.
    int64_t first = DaysFromCivil(y, m, 1);
    if (system == DateSystem::k1904) {
        first -= k1904Jan1;
    } else {
        first -= k1899Dec30;
        if (first < 61) first -= 1;
    }
    const int64_t serial = first + day - 1;
    if (serial < 0 || double(serial) > MaxDateSerial(system)) return std::nullopt;
    return double(serial);
}

std::optional<CivilDay> CivilFromSerial(double serial, DateSystem system) {
    if (!(serial >= 0) || serial >= MaxDateSerial(system) + 1) return std::nullopt;
    const auto days = static_cast<int64_t>(std::floor(serial));
    if (system == DateSystem::k1904) return CivilFromDays(days + k1904Jan1);
    if (days == 0) return CivilDay{1900, 1, 0};
    if (days == 60) return CivilDay{1900, 2, 29};
    return CivilFromDays(days + k1899Dec30 + (days < 60 ? 1 : 0));
}

TimeOfDay TimeOfSerial(double serial) {
    const double fraction = serial - std::floor(serial);
    auto milliseconds = static_cast<int64_t>(std::llround(fraction * 86400000.0));
    if (milliseconds >= 86400000) milliseconds = 0;
    TimeOfDay time;
    time.millisecond = static_cast<int32_t>(milliseconds % 1000);
    const int64_t seconds = milliseconds / 1000;
    time.second = static_cast<int32_t>(seconds % 60);
    time.minute = static_cast<int32_t>(seconds / 60 % 60);
    time.hour = static_cast<int32_t>(seconds / 3600);
    return time;
}

int32_t WeekdayOfSerial(double serial, DateSystem system) {
    // 1900-01-00 counts as a Saturday, as the spreadsheets count it, so that day 1 is a Sunday; the days of
    // the 1904 system start on a Friday.
    auto days = static_cast<int64_t>(std::floor(serial));
    if (system == DateSystem::k1904) days += 1462;
    const int64_t weekday = (days + 6) % 7;
    return static_cast<int32_t>(weekday < 0 ? weekday + 7 : weekday);
}

}  // namespace torvane::suite
