// Date and time functions over serial numbers of the workbook's date system: making dates and times, taking
// them apart, moving by months, counting days, working days and fractions of years.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/automation/date_functions.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

// Automation dates count from 1899-12-30 as the 1900 system does from March 1900 on.
constexpr double k1904Offset = 1462;

// A date argument: its whole days, which must be a date of the system.
std::optional<Variant> ReadDate(Arguments& args, size_t index, double& serial) {
    const NumberOrError number = args.Number(index);
    if (number.error) return ErrorOf(number.error);
    serial = ApproxFloor(number.value);
    if (serial < 0 || serial > MaxDateSerial(args.Evaluator().Dates())) return ErrorOf(cell_error::kNum);
    return std::nullopt;
}

std::optional<Variant> ReadCivil(Arguments& args, size_t index, CivilDay& day, double& serial) {
    if (auto error = ReadDate(args, index, serial)) return error;
    const auto civil = CivilFromSerial(serial, args.Evaluator().Dates());
    if (!civil) return ErrorOf(cell_error::kNum);
    day = *civil;
    return std::nullopt;
}

Variant SerialResult(std::optional<double> serial) { return serial ? Variant(*serial) : ErrorOf(cell_error::kNum); }

// DATE(year, month, day): a year below 1900 counts from 1900; months and days past their ends run on.
Operand MakeDate(Arguments& args) {
    double year = 0, month = 0, day = 0;
    if (auto error = args.Read(year, month, day)) return *error;
    year = Whole(year);
    month = Whole(month);
    day = Whole(day);
    if (year < 0 || year >= 10000) return ErrorOf(cell_error::kNum);
    if (year < 1900) year += 1900;
    if (std::fabs(month) > 1e7 || std::fabs(day) > 1e9) return ErrorOf(cell_error::kNum);
    return SerialResult(SerialFromCivil(int64_t(year), int64_t(month), int64_t(day), args.Evaluator().Dates()));
}

Operand MakeTime(Arguments& args) {
    double hour = 0, minute = 0, second = 0;
    if (auto error = args.Read(hour, minute, second)) return *error;
    if (hour > 32767 || minute > 32767 || second > 32767) return ErrorOf(cell_error::kNum);
    const double total = hour * 3600 + minute * 60 + second;
    if (total < 0) return ErrorOf(cell_error::kNum);
    return std::fmod(total, 86400.0) / 86400.0;
}

enum class DatePart { Year, Month, Day };

template <DatePart Which>
Operand PartOfDate(Arguments& args) {
    CivilDay day;
    double serial = 0;
    if (auto error = ReadCivil(args, 0, day, serial)) return *error;
    switch (Which) {
        case DatePart::Year: return double(day.year);
        case DatePart::Month: return double(day.month);
        case DatePart::Day: return double(day.day);
    }
    return 0.0;
}

enum class TimePart { Hour, Minute, Second };

// The hours and minutes of a serial's time of day that have passed; its seconds to the nearest second.
template <TimePart Which>
Operand PartOfTime(Arguments& args) {
    const NumberOrError number = args.Number(0);
    if (number.error) return ErrorOf(number.error);
    if (number.value < 0) return ErrorOf(cell_error::kNum);
    const double fraction = number.value - ApproxFloor(number.value);
    switch (Which) {
        case TimePart::Hour: return std::fmod(ApproxFloor(fraction * 24), 24.0);
        case TimePart::Minute: return std::fmod(ApproxFloor(fraction * 1440), 60.0);
        case TimePart::Second: return std::fmod(std::round(fraction * 86400.0), 60.0);
    }
    return 0.0;
}

Operand Today(Arguments& args) {
    const double serial = std::floor(torvane::Today().Serial());
    return args.Evaluator().Dates() == DateSystem::k1904 ? serial - k1904Offset : serial;
}

Operand Now(Arguments& args) {
    const double serial = torvane::Now().Serial();
    return args.Evaluator().Dates() == DateSystem::k1904 ? serial - k1904Offset : serial;
}

// EDATE and EOMONTH: the same day (or the month's last day) the months later, the day held within the
// month.
template <bool EndOfMonth>
Operand MoveMonths(Arguments& args) {
    CivilDay start;
    double serial = 0, months = 0;
    if (auto error = ReadCivil(args, 0, start, serial)) return *error;
    if (auto error = args.Read(Skip{}, months)) return *error;
    months = Whole(months);
    if (std::fabs(months) > 1e6) return ErrorOf(cell_error::kNum);
    const int64_t total = int64_t(start.year) * 12 + (start.month - 1) + int64_t(months);
    const int64_t year = total >= 0 ? total / 12 : (total - 11) / 12;
    const auto month = static_cast<int32_t>(total - year * 12 + 1);
    const int32_t last = DaysInMonthOf(year, month);
    const int32_t day = EndOfMonth ? last : std::min(std::max(start.day, 1), last);
    return SerialResult(SerialFromCivil(year, month, day, args.Evaluator().Dates()));
}

// DATEDIF(start, end, unit): whole years (Y), months (M) or days (D) between two dates; MD, YM and YD leave
// out the years and months above them.
Operand DateDif(Arguments& args) {
    CivilDay from, to;
    double start = 0, end = 0;
    if (auto error = ReadCivil(args, 0, from, start)) return *error;
    if (auto error = ReadCivil(args, 1, to, end)) return *error;
    std::string unit;
    if (auto error = args.Read(Skip{}, Skip{}, unit)) return *error;
    if (start > end) return ErrorOf(cell_error::kNum);
    unit = FoldName(unit);
    const DateSystem dates = args.Evaluator().Dates();
    int64_t months = (int64_t(to.year) - from.year) * 12 + (to.month - from.month);
    if (to.day < from.day) --months;
    if (unit == "D") return end - start;
    if (unit == "M") return double(months);
    if (unit == "Y") return double(months / 12);
    if (unit == "YM") return double(months % 12);
    if (unit == "MD") {
        if (to.day >= from.day) return double(to.day - from.day);
        // The day of the month before the end's, as far as that month reaches.
        const int32_t previousMonth = to.month == 1 ? 12 : to.month - 1;
        const int32_t previousYear = to.month == 1 ? to.year - 1 : to.year;
        const auto anchor = SerialFromCivil(previousYear, previousMonth, from.day, dates);
        return anchor ? Variant(end - *anchor) : ErrorOf(cell_error::kNum);
    }
    if (unit == "YD") {
        // From the start's day and month in the last year before the end.
        int32_t year = to.year;
        if (to.month < from.month || (to.month == from.month && to.day < from.day)) --year;
        const int32_t day = std::min(from.day, DaysInMonthOf(year, from.month));
        const auto anchor = SerialFromCivil(year, from.month, day, dates);
        return anchor ? Variant(end - *anchor) : ErrorOf(cell_error::kNum);
    }
    return ErrorOf(cell_error::kNum);
}

// WEEKDAY(date, type): 1 counts from Sunday=1, 2 from Monday=1, 3 from Monday=0, 11 to 17 from Monday,
// Tuesday, ... Sunday = 1.
Operand Weekday(Arguments& args) {
    double serial = 0, type = 1;
    const NumberOrError number = args.Number(0);
    if (number.error) return ErrorOf(number.error);
    if (auto error = args.Read(Skip{}, Optional(type, 1.0))) return *error;
    if (!args.Has(1)) type = 1;
    serial = ApproxFloor(number.value);
    if (serial < 0) return ErrorOf(cell_error::kNum);
    const int32_t sunday = WeekdayOfSerial(serial, args.Evaluator().Dates());  // 0 for Sunday
    const auto kind = static_cast<int32_t>(Whole(type));
    int32_t first = 0;  // the day (0 Sunday) that counts 1
    int32_t base = 1;
    switch (kind) {
        case 1: first = 0; break;
        case 2: first = 1; break;
        case 3: first = 1, base = 0; break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: first = (kind - 10) % 7; break;
        case 17: first = 0; break;
        default: return ErrorOf(cell_error::kNum);
    }
    return double((sunday - first + 7) % 7 + base);
}

// DAYS(end, start): the days from start to end, with the time of day of either.
Operand Days(Arguments& args) {
    double end = 0, start = 0;
    if (auto error = args.Read(end, start)) return *error;
    const double last = MaxDateSerial(args.Evaluator().Dates()) + 1;
    if (end < 0 || start < 0 || end >= last || start >= last) return ErrorOf(cell_error::kNum);
    return NumberResult(end - start);
}

// Working days from start to end, both counted: Monday to Friday, less the holidays among them.
Operand NetworkDays(Arguments& args) {
    double start = 0, end = 0;
    if (auto error = ReadDate(args, 0, start)) return *error;
    if (auto error = ReadDate(args, 1, end)) return *error;
    std::set<double> holidays;
    if (args.Has(2)) {
        auto error = args.ForEach(2, [&](const Variant& value, Source source) -> std::optional<Variant> {
            if (value.Type() == VarType::Error) return value;
            if (value.IsEmpty()) return std::nullopt;
            const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
            if (number.error) return source == Source::Direct ? std::optional(ErrorOf(number.error)) : std::nullopt;
            holidays.insert(ApproxFloor(number.value));
            return std::nullopt;
        });
        if (error) return *error;
    }
    const double sign = start <= end ? 1 : -1;
    const double low = std::min(start, end), high = std::max(start, end);
    const DateSystem dates = args.Evaluator().Dates();
    auto isWorkday = [&](double day) {
        const int32_t weekday = WeekdayOfSerial(day, dates);
        return weekday != 0 && weekday != 6;
    };
    // Whole weeks at once, the days left over one by one.
    const double span = high - low + 1;
    const double weeks = std::floor(span / 7);
    double count = weeks * 5;
    for (double day = low + weeks * 7; day <= high; ++day) count += isWorkday(day);
    for (double holiday : holidays)
        if (holiday >= low && holiday <= high && isWorkday(holiday)) --count;
    args.Evaluator().Charge(holidays.size() + 7);
    return sign * count;
}

bool IsLastOfFebruary(const CivilDay& day) { return day.month == 2 && day.day == DaysInMonthOf(day.year, 2); }

// YEARFRAC(start, end, basis): the part of a year between two dates, counted by the basis: 0 US 30/360,
// 1 actual days over the actual year, 2 actual over 360, 3 actual over 365, 4 European 30/360.
Operand YearFrac(Arguments& args) {
    CivilDay from, to;
    double start = 0, end = 0, basis = 0;
    if (auto error = ReadCivil(args, 0, from, start)) return *error;
    if (auto error = ReadCivil(args, 1, to, end)) return *error;
    if (auto error = args.Read(Skip{}, Skip{}, Optional(basis, 0.0))) return *error;
    basis = Whole(basis);
    if (basis < 0 || basis > 4) return ErrorOf(cell_error::kNum);
    if (start > end) {
        std::swap(start, end);
        std::swap(from, to);
    }
    if (start == end) return 0.0;
    switch (static_cast<int32_t>(basis)) {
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

constexpr FunctionSpec kDate[] = {
    {"DATE", MakeDate, 3, 3, kElementwise},
    {"TIME", MakeTime, 3, 3, kElementwise},
    {"YEAR", PartOfDate<DatePart::Year>, 1, 1, kElementwise},
    {"MONTH", PartOfDate<DatePart::Month>, 1, 1, kElementwise},
    {"DAY", PartOfDate<DatePart::Day>, 1, 1, kElementwise},
    {"HOUR", PartOfTime<TimePart::Hour>, 1, 1, kElementwise},
    {"MINUTE", PartOfTime<TimePart::Minute>, 1, 1, kElementwise},
    {"SECOND", PartOfTime<TimePart::Second>, 1, 1, kElementwise},
    {"TODAY", Today, 0, 0, kVolatile},
    {"NOW", Now, 0, 0, kVolatile},
    {"EDATE", MoveMonths<false>, 2, 2, kElementwise},
    {"EOMONTH", MoveMonths<true>, 2, 2, kElementwise},
    {"DATEDIF", DateDif, 3, 3, kElementwise},
    {"WEEKDAY", Weekday, 1, 2, kElementwise},
    {"DAYS", Days, 2, 2, kElementwise | kNewer},
    {"NETWORKDAYS", NetworkDays, 2, 3, kElementwise, 4u},
    {"YEARFRAC", YearFrac, 2, 3, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> DateFunctions() { return kDate; }

}  // namespace torvane::suite
