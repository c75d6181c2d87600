#include "platform/automation/date.h"

#include <cmath>

#include "platform/automation/com_error.h"

namespace torvane {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t z) {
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

// A constant of the compiler, so that dates made while other files initialise their statics are right too.
constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// Automation dates before the zero date count the time of day away from zero: -1.25 is 1899-12-29 06:00.
int64_t WholeDays(double serial) { return static_cast<int64_t>(serial < 0 ? std::ceil(serial) : std::floor(serial)); }

}  // namespace

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

bool Date::IsValidCivil(int32_t year, int32_t month, int32_t day) {
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

Date Date::FromCivil(int32_t year, int32_t month, int32_t day) {
    if (!IsValidCivil(year, month, day)) RaiseError(errc::kInvalidCall);
    return Date(static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset));
}

CivilDate Date::Civil() const { return CivilFromDays(WholeDays(serial_) + kEpochOffset); }

int32_t Date::SecondsOfDay() const {
    const double fraction = std::fabs(serial_ - static_cast<double>(WholeDays(serial_)));
    const auto seconds = static_cast<int32_t>(std::lround(fraction * 86400.0));
    return seconds >= 86400 ? 0 : seconds;
}

}  // namespace torvane
