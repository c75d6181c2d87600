// Date and time functions over serial numbers of the workbook's date system: making dates and times, reading
// them from texts, taking them apart, numbering weeks, moving by months and working days, counting days,
// working days and fractions of years.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/automation/date_functions.h"
#include "suite/sheet/formula/day_count.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/number_input.h"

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

// A date or time written as text, read as a cell reads what is typed into it; only a text will do.
std::optional<Variant> ReadDateTimeText(Arguments& args, NumberInput& input) {
    const Variant value = args.Value(0);
    if (auto error = ErrorIn(value)) return error;
    if (!value.IsString()) return ErrorOf(cell_error::kValue);
    const auto read = ReadNumberInput(value.StringValue(), args.Evaluator().Dates());
    if (!read) return ErrorOf(cell_error::kValue);
    input = *read;
    return std::nullopt;
}

// DATEVALUE(text): the serial of the date the text names, without its time of day.
Operand DateValue(Arguments& args) {
    NumberInput input;
    if (auto error = ReadDateTimeText(args, input)) return *error;
    if (input.kind != NumberInputKind::Date && input.kind != NumberInputKind::DateTime)
        return ErrorOf(cell_error::kValue);
    return std::floor(input.value);
}

// TIMEVALUE(text): the time of day the text names, as a fraction of a day; a date before it counts for
// nothing.
Operand TimeValue(Arguments& args) {
    NumberInput input;
    if (auto error = ReadDateTimeText(args, input)) return *error;
    if (input.kind != NumberInputKind::Time && input.kind != NumberInputKind::DateTime)
        return ErrorOf(cell_error::kValue);
    return input.value - std::floor(input.value);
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

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int32_t Modulo7(int64_t a) { return static_cast<int32_t>(((a % 7) + 7) % 7); }

// A date's place in its year: the serial of its year's first day and the weekday (0 Sunday) of the date.
struct DayOfYear {
    double serial = 0, january1 = 0;
    int32_t year = 0, weekday = 0;
};

std::optional<Variant> ReadDayOfYear(Arguments& args, DayOfYear& day) {
    CivilDay civil;
    if (auto error = ReadCivil(args, 0, civil, day.serial)) return error;
    const DateSystem dates = args.Evaluator().Dates();
    // The 1900 system's day 0, 1900-01-00, lies in 1900 and before its first day.
    day.year = civil.year;
    day.january1 = *SerialFromCivil(civil.year, 1, 1, dates);
    day.weekday = WeekdayOfSerial(day.serial, dates);
    return std::nullopt;
}

// The ISO week: weeks begin on Monday, and week 1 is the one that holds the year's first Thursday, so that
// the first days of January may lie in the last week of the year before and the last days of December in
// week 1 of the next.
double IsoWeek(const DayOfYear& day, DateSystem dates) {
    // The week counted from the year's first Monday-based week that has four of its days in the year.
    auto weekOf = [](int64_t dayInYear, int32_t weekday) {  // dayInYear from 1
        const int32_t isoWeekday = weekday == 0 ? 7 : weekday;
        return FloorDiv(dayInYear - isoWeekday + 10, 7);
    };
    const auto dayInYear = static_cast<int64_t>(day.serial - day.january1) + 1;
    const int64_t week = weekOf(dayInYear, day.weekday);
    const int32_t january1Weekday = Modulo7(day.weekday - (dayInYear - 1));
    if (week < 1) {
        // The last week of the year before, whose 28th of December is always in it: four days before the
        // first of January.
        const int64_t december28 = 362 + (IsLeapYear(day.year - 1) ? 1 : 0);
        return double(weekOf(december28, Modulo7(january1Weekday - 4)));
    }
    const double december28 = *SerialFromCivil(day.year, 12, 28, dates);
    const int64_t weeksInYear =
        weekOf(static_cast<int64_t>(december28 - day.january1) + 1, WeekdayOfSerial(december28, dates));
    return double(week > weeksInYear ? 1 : week);
}

// WEEKNUM(date, type): the week of the year, the one with the first of January being week 1 and weeks
// beginning on the day the type names: 1 Sunday, 2 Monday, 11 to 17 Monday to Sunday; 21 the ISO week.
Operand WeekNum(Arguments& args) {
    DayOfYear day;
    if (auto error = ReadDayOfYear(args, day)) return *error;
    double type = 1;
    if (auto error = args.Read(Skip{}, Optional(type, 1.0))) return *error;
    if (!args.Has(1)) type = 1;
    const auto kind = static_cast<int32_t>(Whole(type));
    int32_t first = 0;  // the weekday (0 Sunday) that begins a week
    if (kind == 1 || kind == 17)
        first = 0;
    else if (kind == 2 || kind == 11)
        first = 1;
    else if (kind >= 12 && kind <= 16)
        first = kind - 10;
    else if (kind == 21)
        return IsoWeek(day, args.Evaluator().Dates());
    else
        return ErrorOf(cell_error::kNum);
    const auto dayInYear = static_cast<int64_t>(day.serial - day.january1);  // from 0
    const int32_t january1Weekday = Modulo7(day.weekday - dayInYear);
    return double(FloorDiv(dayInYear + Modulo7(january1Weekday - first), 7) + 1);
}

Operand IsoWeekNum(Arguments& args) {
    DayOfYear day;
    if (auto error = ReadDayOfYear(args, day)) return *error;
    return IsoWeek(day, args.Evaluator().Dates());
}

// DAYS(end, start): the days from start to end, with the time of day of either.
Operand Days(Arguments& args) {
    double end = 0, start = 0;
    if (auto error = args.Read(end, start)) return *error;
    const double last = MaxDateSerial(args.Evaluator().Dates()) + 1;
    if (end < 0 || start < 0 || end >= last || start >= last) return ErrorOf(cell_error::kNum);
    return NumberResult(end - start);
}

// The days of a holidays argument: dates in cells, in an array or given alone; texts in cells pass.
std::optional<Variant> ReadHolidays(Arguments& args, size_t index, std::set<double>& holidays) {
    if (!args.Has(index)) return std::nullopt;
    return args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        if (value.IsEmpty()) return std::nullopt;
        const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
        if (number.error) return source == Source::Direct ? std::optional(ErrorOf(number.error)) : std::nullopt;
        holidays.insert(ApproxFloor(number.value));
        return std::nullopt;
    });
}

bool IsWorkday(double day, DateSystem dates) {
    const int32_t weekday = WeekdayOfSerial(day, dates);
    return weekday != 0 && weekday != 6;
}

// Working days from start to end, both counted: Monday to Friday, less the holidays among them.
Operand NetworkDays(Arguments& args) {
    double start = 0, end = 0;
    if (auto error = ReadDate(args, 0, start)) return *error;
    if (auto error = ReadDate(args, 1, end)) return *error;
    std::set<double> holidays;
    if (auto error = ReadHolidays(args, 2, holidays)) return *error;
    const double sign = start <= end ? 1 : -1;
    const double low = std::min(start, end), high = std::max(start, end);
    const DateSystem dates = args.Evaluator().Dates();
    auto isWorkday = [&](double day) { return IsWorkday(day, dates); };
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

// The day the given number of working days (Monday to Friday) after a date, or before it for a negative
// number, holidays left aside.
double StepWorkdays(double from, double count, DateSystem dates) {
    const double direction = count > 0 ? 1 : -1;
    // From a weekend the steps go as from the working day next to it on the side they leave, so that each
    // five working days are a whole week.
    while (!IsWorkday(from, dates)) from -= direction;
    const double weeks = std::floor(std::fabs(count) / 5);
    double day = from + direction * weeks * 7;
    for (double left = std::fabs(count) - weeks * 5; left > 0;) {
        day += direction;
        if (IsWorkday(day, dates)) --left;
    }
    return day;
}

// WORKDAY(start, days, holidays): the working day the days after start (before it when negative), passing
// over weekends and holidays; start itself for none.
Operand Workday(Arguments& args) {
    double start = 0, days = 0;
    if (auto error = ReadDate(args, 0, start)) return *error;
    if (auto error = args.Read(Skip{}, days)) return *error;
    std::set<double> holidays;
    if (auto error = ReadHolidays(args, 2, holidays)) return *error;
    const DateSystem dates = args.Evaluator().Dates();
    const double last = MaxDateSerial(dates);
    if (!holidays.empty() && (*holidays.begin() < 0 || *holidays.rbegin() > last)) return ErrorOf(cell_error::kNum);
    days = Whole(days);
    if (std::fabs(days) > last) return ErrorOf(cell_error::kNum);
    args.Evaluator().Charge(holidays.size() + 7);
    if (days == 0) return start;
    // Each holiday on a working day passed on the way costs one more working day beyond the day reached.
    double passed = start, day = StepWorkdays(start, days, dates);
    for (;;) {
        const auto first = days > 0 ? holidays.upper_bound(passed) : holidays.lower_bound(day);
        const auto stop = days > 0 ? holidays.upper_bound(day) : holidays.lower_bound(passed);
        double lost = 0;
        for (auto it = first; it != stop; ++it) lost += IsWorkday(*it, dates);
        if (lost == 0) break;
        passed = day;
        day = StepWorkdays(day, days > 0 ? lost : -lost, dates);
    }
    if (day < 0 || day > last) return ErrorOf(cell_error::kNum);
    return day;
}

// The weekend of the .INTL functions, by weekday from Sunday (0): a number (1 Saturday and Sunday, 2 Sunday
// and Monday, ... 7 Friday and Saturday; 11 Sunday alone, ... 17 Saturday alone) or seven 0s and 1s from
// Monday, 1 for a day off. A week without a working day is #VALUE!.
std::optional<Variant> ReadWeekend(Arguments& args, size_t index, std::array<bool, 7>& weekend) {
    weekend.fill(false);
    if (!args.Has(index)) {
        weekend[0] = weekend[6] = true;
        return std::nullopt;
    }
    const Variant value = args.Value(index);
    if (auto error = ErrorIn(value)) return error;
    if (value.IsString()) {
        const std::string& mask = value.StringValue();
        if (mask.size() != 7) return ErrorOf(cell_error::kValue);
        for (size_t i = 0; i < 7; ++i) {
            if (mask[i] != '0' && mask[i] != '1') return ErrorOf(cell_error::kValue);
            weekend[(i + 1) % 7] = mask[i] == '1';
        }
        if (std::all_of(weekend.begin(), weekend.end(), [](bool off) { return off; }))
            return ErrorOf(cell_error::kValue);
        return std::nullopt;
    }
    const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
    if (number.error) return ErrorOf(number.error);
    const double code = Whole(number.value);
    if (code >= 1 && code <= 7) {
        weekend[size_t(code + 5) % 7] = weekend[size_t(code + 6) % 7] = true;
    } else if (code >= 11 && code <= 17) {
        weekend[size_t(code - 11)] = true;
    } else {
        return ErrorOf(cell_error::kNum);
    }
    return std::nullopt;
}

// NETWORKDAYS.INTL(start, end, weekend, holidays): the working days from start to end, both counted.
Operand NetworkDaysIntl(Arguments& args) {
    double start = 0, end = 0;
    if (auto error = ReadDate(args, 0, start)) return *error;
    if (auto error = ReadDate(args, 1, end)) return *error;
    std::array<bool, 7> weekend{};
    if (auto error = ReadWeekend(args, 2, weekend)) return *error;
    std::set<double> holidays;
    if (auto error = ReadHolidays(args, 3, holidays)) return *error;
    start = ApproxFloor(start);
    end = ApproxFloor(end);
    const double sign = start <= end ? 1 : -1;
    const double low = std::min(start, end), high = std::max(start, end);
    const DateSystem dates = args.Evaluator().Dates();
    const auto isWorkday = [&](double day) { return !weekend[size_t(WeekdayOfSerial(day, dates))]; };
    const double perWeek = double(std::count(weekend.begin(), weekend.end(), false));
    const double weeks = std::floor((high - low + 1) / 7);
    double count = weeks * perWeek;
    for (double day = low + weeks * 7; day <= high; ++day) count += isWorkday(day);
    for (double holiday : holidays)
        if (holiday >= low && holiday <= high && isWorkday(holiday)) --count;
    args.Evaluator().Charge(holidays.size() + 7);
    return sign * count;
}

// WORKDAY.INTL(start, days, weekend, holidays): the working day the days after start, or before it.
Operand WorkdayIntl(Arguments& args) {
    double start = 0, days = 0;
    if (auto error = ReadDate(args, 0, start)) return *error;
    if (auto error = args.Read(Skip{}, days)) return *error;
    std::array<bool, 7> weekend{};
    if (auto error = ReadWeekend(args, 2, weekend)) return *error;
    std::set<double> holidays;
    if (auto error = ReadHolidays(args, 3, holidays)) return *error;
    const DateSystem dates = args.Evaluator().Dates();
    const double last = MaxDateSerial(dates);
    if (!holidays.empty() && (*holidays.begin() < 0 || *holidays.rbegin() > last)) return ErrorOf(cell_error::kNum);
    days = Whole(days);
    start = ApproxFloor(start);
    if (std::fabs(days) > last) return ErrorOf(cell_error::kNum);
    const auto isWorkday = [&](double day) {
        return !weekend[size_t(WeekdayOfSerial(day, dates))] && !holidays.count(day);
    };
    const double direction = days >= 0 ? 1 : -1;
    double day = start;
    for (double left = std::fabs(days); left > 0;) {
        day += direction;
        if (day < 0 || day > last) return ErrorOf(cell_error::kNum);
        args.Evaluator().Charge(1);
        if (isWorkday(day)) --left;
    }
    return day;
}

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
    return YearFraction(from, start, to, end, static_cast<int32_t>(basis));
}

// DAYS360(start, end, european): the days between two dates in a year of twelve months of 30 days. The US
// method makes a 31st that starts the span a 30th, and a 31st that ends it the first of the next month when
// the span starts before a 30th, else a 30th; the European method makes every 31st a 30th.
Operand Days360(Arguments& args) {
    CivilDay from, to;
    double start = 0, end = 0;
    bool european = false;
    if (auto error = ReadCivil(args, 0, from, start)) return *error;
    if (auto error = ReadCivil(args, 1, to, end)) return *error;
    if (auto error = args.Read(Skip{}, Skip{}, Optional(european, false))) return *error;
    int32_t d1 = from.day, d2 = to.day, m2 = to.month;
    if (european) {
        d1 = std::min(d1, 30);
        d2 = std::min(d2, 30);
    } else {
        if (d1 == 31) d1 = 30;
        if (d2 == 31) {
            if (d1 < 30) {
                d2 = 1;
                ++m2;
            } else {
                d2 = 30;
            }
        }
    }
    return (to.year - from.year) * 360.0 + (m2 - from.month) * 30.0 + (d2 - d1);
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
    {"DATEVALUE", DateValue, 1, 1, kElementwise},
    {"TIMEVALUE", TimeValue, 1, 1, kElementwise},
    {"TODAY", Today, 0, 0, kVolatile},
    {"NOW", Now, 0, 0, kVolatile},
    {"EDATE", MoveMonths<false>, 2, 2, kElementwise},
    {"EOMONTH", MoveMonths<true>, 2, 2, kElementwise},
    {"DATEDIF", DateDif, 3, 3, kElementwise},
    {"WEEKDAY", Weekday, 1, 2, kElementwise},
    {"WEEKNUM", WeekNum, 1, 2, kElementwise},
    {"ISOWEEKNUM", IsoWeekNum, 1, 1, kElementwise | kNewer},
    {"DAYS", Days, 2, 2, kElementwise | kNewer},
    {"NETWORKDAYS", NetworkDays, 2, 3, kElementwise, 4u},
    {"WORKDAY", Workday, 2, 3, kElementwise, 4u},
    {"NETWORKDAYS.INTL", NetworkDaysIntl, 2, 4, kElementwise, 8u},
    {"WORKDAY.INTL", WorkdayIntl, 2, 4, kElementwise, 8u},
    {"DAYS360", Days360, 2, 3, kElementwise},
    {"YEARFRAC", YearFrac, 2, 3, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> DateFunctions() { return kDate; }

}  // namespace torvane::suite
