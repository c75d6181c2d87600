// Securities: the coupon dates and days of a bond between settlement and maturity, its price, yield and
// duration; securities sold at a discount or paying interest at maturity; Treasury bills; accrued
// interest. Frequency is the coupons a year (1, 2 or 4); basis the day count (see day_count.h).
#include <cmath>
#include <utility>
#include <vector>

#include "suite/sheet/formula/day_count.h"
#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Variant Num() { return ErrorOf(cell_error::kNum); }

struct Day {
    double serial = 0;
    CivilDay civil;
};

std::optional<Variant> ReadDay(Arguments& args, size_t index, Day& day) {
    const NumberOrError number = args.Number(index);
    if (number.error) return ErrorOf(number.error);
    day.serial = ApproxFloor(number.value);
    const auto civil = CivilFromSerial(day.serial, args.Evaluator().Dates());
    if (!civil || day.serial < 0) return Num();
    day.civil = *civil;
    return std::nullopt;
}

std::optional<Variant> ReadBasis(Arguments& args, size_t index, int32_t& basis) {
    basis = 0;
    if (!args.Has(index)) return std::nullopt;
    const NumberOrError number = args.Number(index);
    if (number.error) return ErrorOf(number.error);
    const double whole = Whole(number.value);
    if (whole < 0 || whole > 4) return Num();
    basis = int32_t(whole);
    return std::nullopt;
}

double Fraction(const Day& from, const Day& to, int32_t basis) {
    return YearFraction(from.civil, from.serial, to.civil, to.serial, basis);
}

// A coupon date months before or after the maturity: the same day of the month, or the month's last day
// where the maturity falls on its month's last day.
Day CouponDate(const Day& maturity, int64_t months, DateSystem dates) {
    const int64_t total = maturity.civil.year * 12 + (maturity.civil.month - 1) + months;
    const int64_t year = total / 12;
    const int32_t month = int32_t(total % 12) + 1;
    const bool lastDay = maturity.civil.day == DaysInMonthOf(maturity.civil.year, maturity.civil.month);
    const int32_t day = lastDay ? DaysInMonthOf(year, month) : std::min(maturity.civil.day, DaysInMonthOf(year, month));
    Day result;
    result.serial = SerialFromCivil(year, month, day, dates).value_or(0);
    result.civil = CivilDay{int32_t(year), month, day};
    if (const auto civil = CivilFromSerial(result.serial, dates)) result.civil = *civil;
    return result;
}

struct Coupons {
    Day settlement, maturity, previous, next;
    double number = 0;  // coupons from settlement to maturity
    int32_t frequency = 0, basis = 0;
};

// settlement, maturity, frequency and basis at those places; the coupon dates about the settlement.
std::optional<Variant> ReadCoupons(Arguments& args, size_t settlementAt, size_t frequencyAt, size_t basisAt,
                                   Coupons& c) {
    if (auto error = ReadDay(args, settlementAt, c.settlement)) return error;
    if (auto error = ReadDay(args, settlementAt + 1, c.maturity)) return error;
    const NumberOrError frequency = args.Number(frequencyAt);
    if (frequency.error) return ErrorOf(frequency.error);
    const double whole = Whole(frequency.value);
    if (whole != 1 && whole != 2 && whole != 4) return Num();
    c.frequency = int32_t(whole);
    if (auto error = ReadBasis(args, basisAt, c.basis)) return error;
    if (c.settlement.serial >= c.maturity.serial) return Num();
    const DateSystem dates = args.Evaluator().Dates();
    const int64_t step = 12 / c.frequency;
    // Back from the maturity to the last coupon date on or before the settlement.
    const int64_t monthsBetween = (int64_t(c.maturity.civil.year) - c.settlement.civil.year) * 12 +
                                  (c.maturity.civil.month - c.settlement.civil.month);
    int64_t k = std::max<int64_t>(0, monthsBetween / step - 1);
    while (CouponDate(c.maturity, -(k + 1) * step, dates).serial > c.settlement.serial) ++k;
    while (k > 0 && CouponDate(c.maturity, -k * step, dates).serial <= c.settlement.serial) --k;
    c.previous = CouponDate(c.maturity, -(k + 1) * step, dates);
    c.next = CouponDate(c.maturity, -k * step, dates);
    c.number = double(k + 1);
    return std::nullopt;
}

double DaysBefore(const Coupons& c) {
    return BasisDays(c.previous.civil, c.previous.serial, c.settlement.civil, c.settlement.serial, c.basis);
}

double PeriodDays(const Coupons& c) {
    if (c.basis == 1) return c.next.serial - c.previous.serial;
    return (c.basis == 3 ? 365.0 : 360.0) / c.frequency;
}

double DaysAfter(const Coupons& c) {
    if (c.basis == 0 || c.basis == 4) return PeriodDays(c) - DaysBefore(c);
    return c.next.serial - c.settlement.serial;
}

enum class Coupon { DaysBefore, Days, DaysAfter, Next, Previous, Number };

// The COUP functions(settlement, maturity, frequency, basis).
template <Coupon Kind>
Operand CouponFunction(Arguments& args) {
    Coupons c;
    if (auto error = ReadCoupons(args, 0, 2, 3, c)) return *error;
    switch (Kind) {
        case Coupon::DaysBefore: return DaysBefore(c);
        case Coupon::Days: return PeriodDays(c);
        case Coupon::DaysAfter: return DaysAfter(c);
        case Coupon::Next: return c.next.serial;
        case Coupon::Previous: return c.previous.serial;
        case Coupon::Number: return c.number;
    }
    return Num();
}

// The price for 100 of face value of a bond paying rate a year in coupons, at the yield.
double BondPrice(const Coupons& c, double rate, double yield, double redemption) {
    const double f = c.frequency, e = PeriodDays(c), a = DaysBefore(c), dsc = DaysAfter(c);
    const double coupon = 100 * rate / f;
    if (c.number == 1) return (redemption + coupon) / (1 + dsc / e * yield / f) - coupon * a / e;
    double price = redemption / std::pow(1 + yield / f, c.number - 1 + dsc / e);
    for (double k = 1; k <= c.number; ++k) price += coupon / std::pow(1 + yield / f, k - 1 + dsc / e);
    return price - coupon * a / e;
}

// PRICE(settlement, maturity, rate, yield, redemption, frequency, basis).
Operand Price(Arguments& args) {
    double rate = 0, yield = 0, redemption = 0;
    if (auto error = args.Read(Skip{}, Skip{}, rate, yield, redemption)) return *error;
    Coupons c;
    if (auto error = ReadCoupons(args, 0, 5, 6, c)) return *error;
    if (rate < 0 || yield < 0 || redemption <= 0) return Num();
    args.Evaluator().Charge(uint64_t(c.number));
    return NumberResult(BondPrice(c, rate, yield, redemption));
}

// YIELD(settlement, maturity, rate, price, redemption, frequency, basis): the yield at which the bond has
// the price, by Newton's method (the price falls as the yield rises).
Operand Yield(Arguments& args) {
    double rate = 0, price = 0, redemption = 0;
    if (auto error = args.Read(Skip{}, Skip{}, rate, price, redemption)) return *error;
    Coupons c;
    if (auto error = ReadCoupons(args, 0, 5, 6, c)) return *error;
    if (rate < 0 || price <= 0 || redemption <= 0) return Num();
    const double f = c.frequency, e = PeriodDays(c), a = DaysBefore(c), dsc = DaysAfter(c);
    if (c.number == 1) {
        const double paid = price / 100 + a / e * rate / f;
        return NumberResult((redemption / 100 + rate / f - paid) / paid * f * e / dsc);
    }
    double yield = rate > 0 ? rate : 0.05;
    for (int i = 0; i < 100; ++i) {
        args.Evaluator().Charge(uint64_t(c.number));
        const double value = BondPrice(c, rate, yield, redemption) - price;
        const double step = 1e-7;
        const double slope =
            (BondPrice(c, rate, yield + step, redemption) - BondPrice(c, rate, yield - step, redemption)) / (2 * step);
        if (slope == 0 || !std::isfinite(slope)) break;
        const double next = yield - value / slope;
        if (!std::isfinite(next) || next <= -f) break;
        if (std::fabs(next - yield) < 1e-14) return next;
        yield = next;
    }
    return Num();
}

// DURATION and MDURATION(settlement, maturity, coupon, yield, frequency, basis): the Macaulay duration in
// years, and the modified one.
template <bool Modified>
Operand Duration(Arguments& args) {
    double coupon = 0, yield = 0;
    if (auto error = args.Read(Skip{}, Skip{}, coupon, yield)) return *error;
    Coupons c;
    if (auto error = ReadCoupons(args, 0, 4, 5, c)) return *error;
    if (coupon < 0 || yield < 0) return Num();
    const double f = c.frequency;
    const double diff = Fraction(c.settlement, c.maturity, c.basis) * f - c.number;
    const double payment = coupon * 100 / f, growth = yield / f + 1;
    double weighted = 0, price = 0;
    for (double t = 1; t < c.number; ++t) {
        weighted += (t + diff) * payment / std::pow(growth, t + diff);
        price += payment / std::pow(growth, t + diff);
    }
    weighted += (c.number + diff) * (payment + 100) / std::pow(growth, c.number + diff);
    price += (payment + 100) / std::pow(growth, c.number + diff);
    const double duration = weighted / price / f;
    return NumberResult(Modified ? duration / growth : duration);
}

// The settlement, maturity and basis of the securities that pay once, with the year fraction between.
std::optional<Variant> ReadTerm(Arguments& args, size_t basisAt, Day& settlement, Day& maturity, int32_t& basis) {
    if (auto error = ReadDay(args, 0, settlement)) return error;
    if (auto error = ReadDay(args, 1, maturity)) return error;
    if (auto error = ReadBasis(args, basisAt, basis)) return error;
    if (settlement.serial >= maturity.serial) return Num();
    return std::nullopt;
}

enum class Discounted { Disc, IntRate, Received, PriceDisc, YieldDisc };

// DISC, INTRATE, RECEIVED, PRICEDISC and YIELDDISC(settlement, maturity, a, b, basis).
template <Discounted Kind>
Operand DiscountFunction(Arguments& args) {
    double a = 0, b = 0;
    if (auto error = args.Read(Skip{}, Skip{}, a, b)) return *error;
    Day settlement, maturity;
    int32_t basis = 0;
    if (auto error = ReadTerm(args, 4, settlement, maturity, basis)) return *error;
    if (a <= 0 || b <= 0) return Num();
    const double years = Fraction(settlement, maturity, basis);
    switch (Kind) {
        case Discounted::Disc: return NumberResult((b - a) / b / years);
        case Discounted::IntRate: return NumberResult((b - a) / a / years);
        case Discounted::Received: {
            const double left = 1 - b * years;
            return left <= 0 ? Num() : NumberResult(a / left);
        }
        case Discounted::PriceDisc: return NumberResult(b * (1 - a * years));
        case Discounted::YieldDisc: return NumberResult((b / a - 1) / years);
    }
    return Num();
}

// PRICEMAT and YIELDMAT(settlement, maturity, issue, rate, yield or price, basis): securities that pay their
// interest at maturity.
template <bool Yields>
Operand AtMaturity(Arguments& args) {
    Day settlement, maturity, issue;
    int32_t basis = 0;
    if (auto error = ReadTerm(args, 5, settlement, maturity, basis)) return *error;
    if (auto error = ReadDay(args, 2, issue)) return *error;
    double rate = 0, given = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, rate, given)) return *error;
    if (rate < 0 || given < 0 || issue.serial > settlement.serial) return Num();
    const double issueToMaturity = Fraction(issue, maturity, basis),
                 issueToSettlement = Fraction(issue, settlement, basis);
    const double settlementToMaturity = Fraction(settlement, maturity, basis);
    if (Yields) {
        const double paid = given / 100 + issueToSettlement * rate;
        return NumberResult(((1 + issueToMaturity * rate) / paid - 1) / settlementToMaturity);
    }
    return NumberResult(((1 + issueToMaturity * rate) / (1 + settlementToMaturity * given) - issueToSettlement * rate) *
                        100);
}

// ACCRINTM(issue, settlement, rate, par, basis): the interest accrued to the settlement.
Operand AccrIntM(Arguments& args) {
    Day issue, settlement;
    if (auto error = ReadDay(args, 0, issue)) return *error;
    if (auto error = ReadDay(args, 1, settlement)) return *error;
    double rate = 0, par = 1000;
    if (auto error = args.Read(Skip{}, Skip{}, rate, Optional(par, 1000.0))) return *error;
    if (!args.Has(3)) par = 1000;
    int32_t basis = 0;
    if (auto error = ReadBasis(args, 4, basis)) return *error;
    if (rate <= 0 || par <= 0 || issue.serial >= settlement.serial) return Num();
    return NumberResult(par * rate * Fraction(issue, settlement, basis));
}

// ACCRINT(issue, first interest, settlement, rate, par, frequency, basis): the interest accrued from the
// issue to the settlement.
Operand AccrInt(Arguments& args) {
    Day issue, first, settlement;
    if (auto error = ReadDay(args, 0, issue)) return *error;
    if (auto error = ReadDay(args, 1, first)) return *error;
    if (auto error = ReadDay(args, 2, settlement)) return *error;
    double rate = 0, par = 1000, frequency = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, rate, Optional(par, 1000.0), frequency)) return *error;
    if (!args.Has(4)) par = 1000;
    int32_t basis = 0;
    if (auto error = ReadBasis(args, 6, basis)) return *error;
    frequency = Whole(frequency);
    if (rate <= 0 || par <= 0 || (frequency != 1 && frequency != 2 && frequency != 4) ||
        issue.serial >= settlement.serial)
        return Num();
    return NumberResult(par * rate * Fraction(issue, settlement, basis));
}

enum class Bill { Price, Yield, Equivalent };

// TBILLPRICE, TBILLYIELD and TBILLEQ(settlement, maturity, discount or price): Treasury bills of a year
// at most, counted in actual days over 360.
template <Bill Kind>
Operand TreasuryBill(Arguments& args) {
    Day settlement, maturity;
    if (auto error = ReadDay(args, 0, settlement)) return *error;
    if (auto error = ReadDay(args, 1, maturity)) return *error;
    double given = 0;
    if (auto error = args.Read(Skip{}, Skip{}, given)) return *error;
    const double days = maturity.serial - settlement.serial;
    if (days <= 0 || days > 366 || given <= 0) return Num();
    switch (Kind) {
        case Bill::Price: {
            const double price = 100 * (1 - given * days / 360);
            return price <= 0 ? Num() : NumberResult(price);
        }
        case Bill::Yield: return NumberResult((100 - given) / given * 360 / days);
        case Bill::Equivalent: {
            if (days <= 182) return NumberResult(365 * given / (360 - given * days));
            // Beyond half a year the bond-equivalent yield compounds once: the root of a quadratic.
            const double price = 100 * (1 - given * days / 360);
            if (price <= 0) return Num();
            const double a = days / 365 / 2 - 0.25, b = days / 365, cc = (price - 100) / price;
            return NumberResult((-b + std::sqrt(b * b - 4 * a * cc)) / (2 * a));
        }
    }
    return Num();
}

// AMORLINC and AMORDEGRC(cost, purchase date, end of the first period, salvage, period, rate, basis): the
// depreciation of a period in the French accounts, straight-line, or declining by a coefficient that the
// life (1 / rate) sets; the first period counts from the purchase only.
template <bool Declining>
Operand FrenchDepreciation(Arguments& args) {
    double cost = 0, salvage = 0, period = 0, rate = 0;
    if (auto error = args.Read(cost, Skip{}, Skip{}, salvage, period, rate)) return *error;
    Day purchased, firstEnd;
    if (auto error = ReadDay(args, 1, purchased)) return *error;
    if (auto error = ReadDay(args, 2, firstEnd)) return *error;
    int32_t basis = 0;
    if (auto error = ReadBasis(args, 6, basis)) return *error;
    if (cost < 0 || salvage < 0 || salvage > cost || period < 0 || rate <= 0 || purchased.serial > firstEnd.serial)
        return Num();
    const double first = Fraction(purchased, firstEnd, basis);
    const double whole = std::floor(period);
    args.Evaluator().Charge(uint64_t(whole) + 1);
    if (!Declining) {
        const double perPeriod = cost * rate;
        const double firstPart = first * rate * cost;
        const double fullPeriods = std::floor((cost - salvage - firstPart) / perPeriod);
        if (whole == 0) return NumberResult(firstPart);
        if (whole <= fullPeriods) return NumberResult(perPeriod);
        if (whole == fullPeriods + 1) return NumberResult(cost - salvage - perPeriod * fullPeriods - firstPart);
        return 0.0;
    }
    const double life = 1 / rate;
    const double coefficient = life < 3 ? 1 : life < 5 ? 1.5 : life <= 6 ? 2 : 2.5;
    rate *= coefficient;
    double depreciation = std::round(first * rate * cost);
    cost -= depreciation;
    double rest = cost - salvage;
    for (double n = 0; n < whole; ++n) {
        depreciation = std::round(rate * cost);
        rest -= depreciation;
        if (rest < 0) return whole - n <= 1 ? std::round(cost * 0.5) : 0.0;
        cost -= depreciation;
    }
    return NumberResult(depreciation);
}

// ODDLPRICE and ODDLYIELD(settlement, maturity, last interest, rate, yield or price, redemption, frequency,
// basis): a bond whose last coupon period is of another length, priced at simple interest over it.
template <bool Yields>
Operand OddLast(Arguments& args) {
    Day settlement, maturity, last;
    int32_t basis = 0;
    if (auto error = ReadTerm(args, 7, settlement, maturity, basis)) return *error;
    if (auto error = ReadDay(args, 2, last)) return *error;
    double rate = 0, given = 0, redemption = 0, frequency = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, rate, given, redemption, frequency)) return *error;
    frequency = Whole(frequency);
    if ((frequency != 1 && frequency != 2 && frequency != 4) || rate < 0 || given < 0 || redemption <= 0 ||
        last.serial >= settlement.serial)
        return Num();
    const double counted = Fraction(last, maturity, basis) * frequency;
    const double remaining = Fraction(settlement, maturity, basis) * frequency;
    const double accrued = Fraction(last, settlement, basis) * frequency;
    const double coupon = 100 * rate / frequency;
    if (Yields)
        return NumberResult(((redemption + counted * coupon) / (given + accrued * coupon) - 1) * frequency / remaining);
    return NumberResult((redemption + counted * coupon) / (remaining * given / frequency + 1) - accrued * coupon);
}

// A bond whose first coupon period is of another length, from its issue to its first coupon: the
// quasi-coupon periods of the regular schedule (back from the first coupon) measure the odd one.
struct OddFirst {
    Day settlement, maturity, issue, first;
    double rate = 0, redemption = 0;
    int32_t frequency = 0, basis = 0;
    DateSystem dates = DateSystem::k1900;
};

double DaysOf(const OddFirst& b, const Day& from, const Day& to) {
    return BasisDays(from.civil, from.serial, to.civil, to.serial, b.basis);
}

double PeriodLength(const OddFirst& b, const Day& start, const Day& end) {
    if (b.basis == 1) return end.serial - start.serial;
    return (b.basis == 3 ? 365.0 : 360.0) / b.frequency;
}

double OddFirstPrice(const OddFirst& b, double yield) {
    const int64_t step = 12 / b.frequency;
    const double f = b.frequency, coupon = 100 * b.rate / f, growth = 1 + yield / f;
    // The regular coupons after the first one, to the maturity.
    double after = 0;
    for (int64_t k = 1; CouponDate(b.first, k * step, b.dates).serial <= b.maturity.serial; ++k) after = double(k);
    // The quasi-coupon periods back from the first coupon until one starts on or before the issue.
    std::vector<std::pair<Day, Day>> periods;
    Day end = b.first;
    for (int64_t k = 1; k < 1200; ++k) {
        const Day start = CouponDate(b.first, -k * step, b.dates);
        periods.emplace_back(start, end);
        if (start.serial <= b.issue.serial) break;
        end = start;
    }
    double counted = 0, accrued = 0, whole = 0, dsc = 0, e = 0;
    for (const auto& [start, stop] : periods) {
        const double length = PeriodLength(b, start, stop);
        const Day& from = start.serial < b.issue.serial ? b.issue : start;
        counted += DaysOf(b, from, stop) / length;
        if (b.settlement.serial > from.serial) {
            const Day& to = b.settlement.serial < stop.serial ? b.settlement : stop;
            accrued += DaysOf(b, from, to) / length;
        }
        if (b.settlement.serial >= stop.serial) continue;
        if (b.settlement.serial >= start.serial) {
            dsc = DaysOf(b, b.settlement, stop);
            e = length;
        } else {
            ++whole;
        }
    }
    if (e == 0) return std::nan("");
    const double at = whole + dsc / e;
    double price = b.redemption / std::pow(growth, after + at) + coupon * counted / std::pow(growth, at);
    for (double k = 1; k <= after; ++k) price += coupon / std::pow(growth, k + at);
    return price - coupon * accrued;
}

std::optional<Variant> ReadOddFirst(Arguments& args, OddFirst& b) {
    if (auto error = ReadDay(args, 0, b.settlement)) return error;
    if (auto error = ReadDay(args, 1, b.maturity)) return error;
    if (auto error = ReadDay(args, 2, b.issue)) return error;
    if (auto error = ReadDay(args, 3, b.first)) return error;
    double frequency = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, Skip{}, b.rate, Skip{}, b.redemption, frequency)) return error;
    frequency = Whole(frequency);
    if (frequency != 1 && frequency != 2 && frequency != 4) return Num();
    b.frequency = int32_t(frequency);
    if (auto error = ReadBasis(args, 8, b.basis)) return error;
    b.dates = args.Evaluator().Dates();
    if (!(b.maturity.serial > b.first.serial && b.first.serial > b.settlement.serial &&
          b.settlement.serial > b.issue.serial) ||
        b.rate < 0 || b.redemption <= 0)
        return Num();
    return std::nullopt;
}

// ODDFPRICE(settlement, maturity, issue, first coupon, rate, yield, redemption, frequency, basis) and
// ODDFYIELD with the price in the yield's place, found by Newton's method.
template <bool Yields>
Operand OddFirstFunction(Arguments& args) {
    OddFirst b;
    if (auto error = ReadOddFirst(args, b)) return *error;
    double given = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, Skip{}, Skip{}, given)) return *error;
    if (given < 0) return Num();
    args.Evaluator().Charge(1000);
    if (!Yields) return NumberResult(OddFirstPrice(b, given));
    if (given == 0) return Num();
    double yield = b.rate > 0 ? b.rate : 0.05;
    for (int i = 0; i < 100; ++i) {
        const double value = OddFirstPrice(b, yield) - given;
        const double step = 1e-7;
        const double slope = (OddFirstPrice(b, yield + step) - OddFirstPrice(b, yield - step)) / (2 * step);
        if (slope == 0 || !std::isfinite(slope) || !std::isfinite(value)) break;
        const double next = yield - value / slope;
        if (!std::isfinite(next) || next <= -b.frequency) break;
        if (std::fabs(next - yield) < 1e-14) return next;
        yield = next;
    }
    return Num();
}

constexpr FunctionSpec kSecurities[] = {
    {"COUPDAYBS", CouponFunction<Coupon::DaysBefore>, 3, 4, kElementwise},
    {"COUPDAYS", CouponFunction<Coupon::Days>, 3, 4, kElementwise},
    {"COUPDAYSNC", CouponFunction<Coupon::DaysAfter>, 3, 4, kElementwise},
    {"COUPNCD", CouponFunction<Coupon::Next>, 3, 4, kElementwise},
    {"COUPPCD", CouponFunction<Coupon::Previous>, 3, 4, kElementwise},
    {"COUPNUM", CouponFunction<Coupon::Number>, 3, 4, kElementwise},
    {"PRICE", Price, 6, 7, kElementwise},
    {"YIELD", Yield, 6, 7, kElementwise},
    {"DURATION", Duration<false>, 5, 6, kElementwise},
    {"MDURATION", Duration<true>, 5, 6, kElementwise},
    {"DISC", DiscountFunction<Discounted::Disc>, 4, 5, kElementwise},
    {"INTRATE", DiscountFunction<Discounted::IntRate>, 4, 5, kElementwise},
    {"RECEIVED", DiscountFunction<Discounted::Received>, 4, 5, kElementwise},
    {"PRICEDISC", DiscountFunction<Discounted::PriceDisc>, 4, 5, kElementwise},
    {"YIELDDISC", DiscountFunction<Discounted::YieldDisc>, 4, 5, kElementwise},
    {"PRICEMAT", AtMaturity<false>, 5, 6, kElementwise},
    {"YIELDMAT", AtMaturity<true>, 5, 6, kElementwise},
    {"ACCRINTM", AccrIntM, 3, 5, kElementwise},
    {"ACCRINT", AccrInt, 6, 8, kElementwise},
    {"TBILLPRICE", TreasuryBill<Bill::Price>, 3, 3, kElementwise},
    {"TBILLYIELD", TreasuryBill<Bill::Yield>, 3, 3, kElementwise},
    {"TBILLEQ", TreasuryBill<Bill::Equivalent>, 3, 3, kElementwise},
    {"AMORLINC", FrenchDepreciation<false>, 6, 7, kElementwise},
    {"ODDLPRICE", OddLast<false>, 7, 8, kElementwise},
    {"ODDFPRICE", OddFirstFunction<false>, 8, 9, kElementwise},
    {"ODDFYIELD", OddFirstFunction<true>, 8, 9, kElementwise},
    {"ODDLYIELD", OddLast<true>, 7, 8, kElementwise},
    {"AMORDEGRC", FrenchDepreciation<true>, 6, 7, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> SecuritiesFunctions() { return kSecurities; }

}  // namespace torvane::suite
