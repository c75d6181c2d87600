// Day counts of the financial functions: the part of a year between two days, and the days between them,
// by the basis that bonds and YEARFRAC name: 0 US 30/360, 1 actual days over the actual year, 2 actual
// over 360, 3 actual over 365, 4 European 30/360.
#pragma once

#include <cstdint>

#include "suite/sheet/model/date_serial.h"

namespace torvane::suite {

// From the earlier day to the later (or the same), each as its civil day and serial.
[[nodiscard]] double YearFraction(const CivilDay& from, double start, const CivilDay& to, double end, int32_t basis);
// The days counted between them: months of 30 days for bases 0 and 4, actual days for the others.
[[nodiscard]] double BasisDays(const CivilDay& from, double start, const CivilDay& to, double end, int32_t basis);
// The days a year has for the basis: 360, 365, or for basis 1 that of the year given.
[[nodiscard]] double BasisYearDays(int32_t year, int32_t basis);

}  // namespace torvane::suite
