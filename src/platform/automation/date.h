// Automation dates: days since 1899-12-30 as a double, the fraction being the time of day. The valid range
// is 100-01-01 to 9999-12-31, as in the automation run time.
#pragma once

#include <compare>
#include <cstdint>

namespace torvane {

struct CivilDate {
    int32_t year = 1899;
    int32_t month = 12;
    int32_t day = 30;
};

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double serial) : serial_(serial) {}

    // A calendar date; fails with error 5 when it is no valid date in the range.
    static Date FromCivil(int32_t year, int32_t month, int32_t day);
    static bool IsValidCivil(int32_t year, int32_t month, int32_t day);

    constexpr double Serial() const { return serial_; }
    CivilDate Civil() const;
    int32_t Year() const { return Civil().year; }
    int32_t Month() const { return Civil().month; }
    int32_t Day() const { return Civil().day; }
    // Seconds since midnight, rounded to the second.
    int32_t SecondsOfDay() const;
    bool HasTime() const { return SecondsOfDay() != 0; }

    friend constexpr bool operator==(Date a, Date b) { return a.serial_ == b.serial_; }
    friend constexpr auto operator<=>(Date a, Date b) { return a.serial_ <=> b.serial_; }

private:
    double serial_ = 0.0;  // 0 is 1899-12-30, the zero date
};

inline constexpr double kMinDateSerial = -657434.0;   // 100-01-01
inline constexpr double kMaxDateSerial = 2958465.0;   // 9999-12-31
int32_t DaysInMonth(int32_t year, int32_t month);

}  // namespace torvane
