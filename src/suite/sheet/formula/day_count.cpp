#include "suite/sheet/formula/day_count.h"

#include <algorithm>

namespace torvane::suite {
namespace {

bool IsLastOfFebruary(const CivilDay& day) { return day.month == 2 && day.day == DaysInMonthOf(day.year, 2); }

}  // namespace

double YearFraction(const CivilDay& from, double start, const CivilDay& to, double end, int32_t basis) {
    if (start == end) return 0;
    switch (basis) {
        case 0: {
            // The first rule that applies, in this order.
            int32_t d1 = from.day, d2 = to.day;
            if (d1 == 31 && d2 == 31)
                d1 = d2 = 30;
            else if (d1 == 31)
                d1 = 30;
            else if (d1 == 30 && d2 == 31)
                d2 = 30;
            else if (IsLastOfFebruary(from) && IsLastOfFebruary(to))
                d1 = d2 = 30;
            else if (IsLastOfFebruary(from))
                d1 = 30;
            return ((to.year - from.year) * 360.0 + (to.month - from.month) * 30.0 + (d2 - d1)) / 360.0;
        }
        case 1: {
            const bool withinYear =
                from.year == to.year ||
                (to.year == from.year + 1 && (from.month > to.month || (from.month == to.month && from.day >= to.day)));
            if (withinYear) {
                double length = 365;
                if (from.year == to.year) {
                    if (IsLeapYear(from.year)) length = 366;
                } else {
                    // A 29th of February between the dates makes the year one of 366 days.
                    const bool startLeap =
                        IsLeapYear(from.year) && (from.month < 2 || (from.month == 2 && from.day <= 29));
                    const bool endLeap = IsLeapYear(to.year) && (to.month > 2 || (to.month == 2 && to.day == 29));
                    if (startLeap || endLeap) length = 366;
                }
                return (end - start) / length;
            }
            double days = 0;
            for (int32_t year = from.year; year <= to.year; ++year) days += IsLeapYear(year) ? 366 : 365;
            return (end - start) / (days / double(to.year - from.year + 1));
        }
        case 2: return (end - start) / 360.0;
        case 3: return (end - start) / 365.0;
        default: {
            const int32_t d1 = std::min(from.day, 30), d2 = std::min(to.day, 30);
            return ((to.year - from.year) * 360.0 + (to.month - from.month) * 30.0 + (d2 - d1)) / 360.0;
        }
    }
}

double BasisDays(const CivilDay& from, double start, const CivilDay& to, double end, int32_t basis) {
    if (basis == 0 || basis == 4) return YearFraction(from, start, to, end, basis) * 360;
    return end - start;
}

double BasisYearDays(int32_t year, int32_t basis) {
    switch (basis) {
        case 1: return IsLeapYear(year) ? 366 : 365;
        case 3: return 365;
        default: return 360;
    }
}

}  // namespace torvane::suite
