// Finance: the time value of money for an annuity (PMT, PV, FV, NPER, and RATE found by iteration), the net
// present value of a series of cash flows, and its internal rate of return. Payments made go out as
// negative amounts, amounts received come in positive; type 1 puts payments at the start of each period.
#include <algorithm>
#include <cmath>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

constexpr int kMaxIterations = 100;

struct Annuity {
    double rate = 0, periods = 0, payment = 0, present = 0, future = 0;
    bool atStart = false;
};

// What the present value, payments and future value are worth today together; zero when they balance.
// Written with log1p and expm1 so that it stays exact for rates near zero.
double Balance(const Annuity& a, double rate) {
    if (rate == 0) return a.present + a.payment * a.periods + a.future;
    const double logGrowth = a.periods * std::log1p(rate);
    const double discount = std::exp(-logGrowth);
    const double annuity = -std::expm1(-logGrowth) / rate;  // (1 - (1 + rate)^-periods) / rate
    return a.present + a.payment * (1 + rate * (a.atStart ? 1 : 0)) * annuity + a.future * discount;
}

// A rate between low and high at which the balance changes sign, by bisection.
std::optional<double> Bisect(const Annuity& a, double low, double high) {
    double atLow = Balance(a, low);
    for (int i = 0; i < 200 && high - low > 1e-15 * std::max(1.0, std::fabs(low)); ++i) {
        const double middle = low + (high - low) / 2;
        const double atMiddle = Balance(a, middle);
        if ((atMiddle < 0) == (atLow < 0)) {
            low = middle;
            atLow = atMiddle;
        } else {
            high = middle;
        }
    }
    return low + (high - low) / 2;
}

// An argument that may be left off the end: 0 then.
std::optional<Variant> ReadOptional(Arguments& args, size_t index, double& out) {
    out = 0;
    if (index >= args.Count()) return std::nullopt;
    const NumberOrError number = args.Number(index);
    if (number.error) return ErrorOf(number.error);
    out = number.value;
    return std::nullopt;
}

std::optional<Variant> ReadType(Arguments& args, size_t index, bool& atStart) {
    double type = 0;
    if (auto error = ReadOptional(args, index, type)) return error;
    atStart = type != 0;
    return std::nullopt;
}

Operand Pmt(Arguments& args) {
    Annuity a;
    if (auto error = args.Read(a.rate, a.periods, a.present)) return *error;
    if (auto error = ReadOptional(args, 3, a.future)) return *error;
    if (auto error = ReadType(args, 4, a.atStart)) return *error;
    if (a.periods == 0) return ErrorOf(cell_error::kNum);
    if (a.rate == 0) return NumberResult(-(a.present + a.future) / a.periods);
    const double growth = std::pow(1 + a.rate, a.periods);
    return NumberResult(-a.rate * (a.present * growth + a.future) /
                        ((1 + a.rate * (a.atStart ? 1 : 0)) * (growth - 1)));
}

Operand Pv(Arguments& args) {
    Annuity a;
    if (auto error = args.Read(a.rate, a.periods, a.payment)) return *error;
    if (auto error = ReadOptional(args, 3, a.future)) return *error;
    if (auto error = ReadType(args, 4, a.atStart)) return *error;
    if (a.rate == 0) return NumberResult(-(a.future + a.payment * a.periods));
    const double growth = std::pow(1 + a.rate, a.periods);
    return NumberResult(-(a.future + a.payment * (1 + a.rate * (a.atStart ? 1 : 0)) * (growth - 1) / a.rate) / growth);
}

Operand Fv(Arguments& args) {
    Annuity a;
    if (auto error = args.Read(a.rate, a.periods, a.payment)) return *error;
    if (auto error = ReadOptional(args, 3, a.present)) return *error;
    if (auto error = ReadType(args, 4, a.atStart)) return *error;
    if (a.rate == 0) return NumberResult(-(a.present + a.payment * a.periods));
    const double growth = std::pow(1 + a.rate, a.periods);
    return NumberResult(-(a.present * growth + a.payment * (1 + a.rate * (a.atStart ? 1 : 0)) * (growth - 1) / a.rate));
}

Operand Nper(Arguments& args) {
    Annuity a;
    if (auto error = args.Read(a.rate, a.payment, a.present)) return *error;
    if (auto error = ReadOptional(args, 3, a.future)) return *error;
    if (auto error = ReadType(args, 4, a.atStart)) return *error;
    if (a.rate == 0) {
        if (a.payment == 0) return ErrorOf(cell_error::kNum);
        return NumberResult(-(a.present + a.future) / a.payment);
    }
    const double timed = a.payment * (1 + a.rate * (a.atStart ? 1 : 0));
    // Where payments exactly carry the present value to the future one in any number of periods, none are needed.
    if (timed - a.future * a.rate == 0 && timed + a.present * a.rate == 0) return 0.0;
    const double ratio = (timed - a.future * a.rate) / (timed + a.present * a.rate);
    if (!(ratio > 0) || a.rate <= -1) return ErrorOf(cell_error::kNum);
    return NumberResult(std::log(ratio) / std::log(1 + a.rate));
}

// RATE(periods, payment, present, future, type, guess): the rate at which the annuity balances, by
// Newton's method from the guess.
Operand Rate(Arguments& args) {
    Annuity a;
    if (auto error = args.Read(a.periods, a.payment, a.present)) return *error;
    if (auto error = ReadOptional(args, 3, a.future)) return *error;
    if (auto error = ReadType(args, 4, a.atStart)) return *error;
    double rate = 0.1;
    if (args.Has(5))
        if (auto error = ReadOptional(args, 5, rate)) return *error;
    if (a.periods <= 0) return ErrorOf(cell_error::kNum);
    args.Evaluator().Charge(kMaxIterations);
    for (int i = 0; i < kMaxIterations && rate > -1; ++i) {
        const double value = Balance(a, rate);
        const double step = std::max(1e-9, std::fabs(rate) * 1e-7);
        const double slope = (Balance(a, rate + step) - Balance(a, rate - step)) / (2 * step);
        if (slope == 0 || !std::isfinite(slope) || !std::isfinite(value)) break;
        const double next = rate - value / slope;
        if (!std::isfinite(next)) break;
        if (std::fabs(next - rate) <= 1e-13 * std::max(1.0, std::fabs(next))) {
            if (next > -1) return next;
            break;
        }
        rate = next;
    }
    // Newton's method went astray: look for a change of sign on rates from just above -1 upwards.
    double previous = -1 + 1e-6;
    for (double candidate : {-0.9, -0.5, -0.1, -0.01, 0.0, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0}) {
        const double at = Balance(a, candidate), before = Balance(a, previous);
        if (std::isfinite(at) && std::isfinite(before) && (at < 0) != (before < 0))
            if (const auto found = Bisect(a, previous, candidate)) return *found;
        previous = candidate;
    }
    return ErrorOf(cell_error::kNum);
}

Operand Npv(Arguments& args) {
    double rate = 0;
    if (auto error = args.Read(rate)) return *error;
    if (rate == -1) return ErrorOf(cell_error::kDiv0);
    std::vector<double> flows;
    if (auto error = CollectNumbers(args, flows, 1)) return *error;
    double total = 0, discount = 1;
    for (double flow : flows) {
        discount *= 1 + rate;
        total += flow / discount;
    }
    return NumberResult(total);
}

// IRR(values, guess): the rate at which the cash flows (the first at once, one a period after) are worth
// nothing today, by Newton's method; the flows must go both in and out.
Operand Irr(Arguments& args) {
    std::vector<double> flows;
    if (auto error = CollectAreaNumbers(args, 0, flows)) return *error;
    double rate = 0.1;
    if (auto error = ReadOptional(args, 1, rate)) return *error;
    if (!args.Has(1)) rate = 0.1;
    bool in = false, out = false;
    for (double flow : flows) in = in || flow > 0, out = out || flow < 0;
    if (!in || !out) return ErrorOf(cell_error::kNum);
    for (int i = 0; i < kMaxIterations; ++i) {
        args.Evaluator().Charge(flows.size());
        double value = 0, slope = 0, discount = 1;
        for (size_t t = 0; t < flows.size(); ++t) {
            value += flows[t] / discount;
            slope -= double(t) * flows[t] / (discount * (1 + rate));
            discount *= 1 + rate;
        }
        if (slope == 0 || !std::isfinite(slope)) return ErrorOf(cell_error::kNum);
        const double next = rate - value / slope;
        if (!std::isfinite(next) || next <= -1) return ErrorOf(cell_error::kNum);
        if (std::fabs(next - rate) <= 1e-15 * std::max(1.0, std::fabs(next))) return next;
        rate = next;
    }
    return ErrorOf(cell_error::kNum);
}

double FutureValue(double rate, double periods, double payment, double present, bool atStart) {
    if (rate == 0) return -(present + payment * periods);
    const double growth = std::pow(1 + rate, periods);
    return -(present * growth + payment * (1 + rate * (atStart ? 1 : 0)) * (growth - 1) / rate);
}

double Payment(double rate, double periods, double present, double future, bool atStart) {
    if (rate == 0) return -(present + future) / periods;
    const double growth = std::pow(1 + rate, periods);
    return -rate * (present * growth + future) / ((1 + rate * (atStart ? 1 : 0)) * (growth - 1));
}

// The interest within the payment of one period: the balance carried to the period's start, at the rate.
double InterestPart(double rate, double period, double periods, double present, double future, bool atStart) {
    const double payment = Payment(rate, periods, present, future, atStart);
    double interest = 0;
    if (period == 1)
        interest = atStart ? 0 : -present;
    else if (atStart)
        interest = FutureValue(rate, period - 2, payment, present, true) - payment;
    else
        interest = FutureValue(rate, period - 1, payment, present, false);
    return interest * rate;
}

// IPMT and PPMT(rate, period, periods, present, future, type): the interest, or the repayment, of a period.
template <bool Principal>
Operand PaymentPart(Arguments& args) {
    Annuity a;
    double period = 0;
    if (auto error = args.Read(a.rate, period, a.periods, a.present)) return *error;
    if (auto error = ReadOptional(args, 4, a.future)) return *error;
    if (auto error = ReadType(args, 5, a.atStart)) return *error;
    if (period < 1 || period > a.periods || a.periods <= 0) return ErrorOf(cell_error::kNum);
    const double interest = InterestPart(a.rate, period, a.periods, a.present, a.future, a.atStart);
    if (!Principal) return NumberResult(interest);
    return NumberResult(Payment(a.rate, a.periods, a.present, a.future, a.atStart) - interest);
}

// CUMIPMT and CUMPRINC(rate, periods, present, start, end, type): the interest, or the repayments, of the
// periods from start to end.
template <bool Principal>
Operand Cumulative(Arguments& args) {
    double rate = 0, periods = 0, present = 0, start = 0, end = 0, type = 0;
    if (auto error = args.Read(rate, periods, present, start, end, type)) return *error;
    start = ApproxCeil(start);
    end = ApproxFloor(end);
    if (rate <= 0 || periods <= 0 || present <= 0 || start < 1 || end < start || end > periods ||
        (type != 0 && type != 1))
        return ErrorOf(cell_error::kNum);
    const bool atStart = type == 1;
    const double payment = Payment(rate, periods, present, 0, atStart);
    args.Evaluator().Charge(uint64_t(end - start + 1));
    double total = 0;
    for (double period = start; period <= end; ++period) {
        const double interest = InterestPart(rate, period, periods, present, 0, atStart);
        total += Principal ? payment - interest : interest;
    }
    return NumberResult(total);
}

// The cash flows and their dates, of one count, the dates as whole days none before the first.
std::optional<Variant> DatedFlows(Arguments& args, size_t valuesAt, std::vector<double>& flows,
                                  std::vector<double>& days) {
    if (auto error = CollectAreaNumbers(args, valuesAt, flows)) return error;
    if (auto error = CollectAreaNumbers(args, valuesAt + 1, days)) return error;
    if (flows.size() != days.size() || flows.empty()) return ErrorOf(cell_error::kNum);
    for (double& day : days) {
        day = ApproxFloor(day);
        if (day < days.front()) return ErrorOf(cell_error::kNum);
    }
    return std::nullopt;
}

double DatedValue(const std::vector<double>& flows, const std::vector<double>& days, double rate) {
    double total = 0;
    for (size_t i = 0; i < flows.size(); ++i) total += flows[i] / std::pow(1 + rate, (days[i] - days[0]) / 365);
    return total;
}

Operand XNpv(Arguments& args) {
    double rate = 0;
    if (auto error = args.Read(rate)) return *error;
    std::vector<double> flows, days;
    if (auto error = DatedFlows(args, 1, flows, days)) return *error;
    if (rate <= -1) return ErrorOf(cell_error::kNum);
    return NumberResult(DatedValue(flows, days, rate));
}

Operand XIrr(Arguments& args) {
    std::vector<double> flows, days;
    if (auto error = DatedFlows(args, 0, flows, days)) return *error;
    double rate = 0.1;
    if (args.Has(2))
        if (auto error = ReadOptional(args, 2, rate)) return *error;
    if (rate <= -1) return ErrorOf(cell_error::kNum);
    bool in = false, out = false;
    for (double flow : flows) in = in || flow > 0, out = out || flow < 0;
    if (!in || !out) return ErrorOf(cell_error::kNum);
    for (int i = 0; i < kMaxIterations; ++i) {
        args.Evaluator().Charge(flows.size());
        double value = 0, slope = 0;
        for (size_t t = 0; t < flows.size(); ++t) {
            const double years = (days[t] - days[0]) / 365;
            const double discount = std::pow(1 + rate, years);
            value += flows[t] / discount;
            slope -= years * flows[t] / (discount * (1 + rate));
        }
        if (slope == 0 || !std::isfinite(slope)) return ErrorOf(cell_error::kNum);
        double next = rate - value / slope;
        if (!std::isfinite(next)) return ErrorOf(cell_error::kNum);
        if (next <= -1) next = (rate - 1) / 2;  // step back towards the domain instead of leaving it
        if (std::fabs(next - rate) <= 1e-13 * std::max(1.0, std::fabs(next))) return next;
        rate = next;
    }
    return ErrorOf(cell_error::kNum);
}

// MIRR(values, finance rate, reinvestment rate): the rate that carries the outgoing flows, financed, to the
// incoming ones, reinvested.
Operand Mirr(Arguments& args) {
    std::vector<double> flows;
    if (auto error = CollectAreaNumbers(args, 0, flows)) return *error;
    double financeRate = 0, reinvestRate = 0;
    if (auto error = args.Read(Skip{}, financeRate, reinvestRate)) return *error;
    if (flows.size() < 2) return ErrorOf(cell_error::kDiv0);
    // The incoming flows' worth at the end, the outgoing ones' today.
    double incoming = 0, outgoing = 0, reinvested = 1, financed = 1;
    for (double flow : flows) {
        if (flow > 0)
            incoming += flow / reinvested;
        else
            outgoing += flow / financed;
        reinvested *= 1 + reinvestRate;
        financed *= 1 + financeRate;
    }
    if (incoming == 0 || outgoing == 0) return ErrorOf(cell_error::kDiv0);
    const double n = double(flows.size());
    const double atEnd = incoming * reinvested / (1 + reinvestRate);
    return NumberResult(std::pow(-atEnd / outgoing, 1 / (n - 1)) - 1);
}

Operand Sln(Arguments& args) {
    double cost = 0, salvage = 0, life = 0;
    if (auto error = args.Read(cost, salvage, life)) return *error;
    if (life == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult((cost - salvage) / life);
}

Operand Syd(Arguments& args) {
    double cost = 0, salvage = 0, life = 0, period = 0;
    if (auto error = args.Read(cost, salvage, life, period)) return *error;
    if (life <= 0 || period <= 0 || period > life) return ErrorOf(cell_error::kNum);
    return NumberResult((cost - salvage) * (life - period + 1) * 2 / (life * (life + 1)));
}

// The double-declining (or factor-declining) depreciation of one period, never below the salvage value.
double Declining(double cost, double salvage, double life, double period, double factor) {
    double rate = factor / life, before = 0;
    if (rate >= 1) {
        rate = 1;
        before = period == 1 ? cost : 0;
    } else {
        before = cost * std::pow(1 - rate, period - 1);
    }
    const double after = cost * std::pow(1 - rate, period);
    return std::max(0.0, after < salvage ? before - salvage : before - after);
}

// DDB(cost, salvage, life, period, factor): declining balance at factor / life a period.
Operand Ddb(Arguments& args) {
    double cost = 0, salvage = 0, life = 0, period = 0, factor = 2;
    if (auto error = args.Read(cost, salvage, life, period, Optional(factor, 2.0))) return *error;
    if (cost < 0 || salvage < 0 || factor <= 0 || life <= 0 || period <= 0 || period > life)
        return ErrorOf(cell_error::kNum);
    return NumberResult(Declining(cost, salvage, life, period, factor));
}

// The declining depreciation over the first periods (a fraction of the last one counting in part),
// switching to straight-line depreciation of what is left once that gives more.
double DecliningSwitching(double cost, double salvage, double life, double lifeLeft, double periods, double factor) {
    double total = 0, left = cost - salvage, straight = 0;
    bool switched = false;
    const double end = std::ceil(periods);
    for (double i = 1; i <= end; ++i) {
        double term = 0;
        if (!switched) {
            const double declining = Declining(cost, salvage, life, i, factor);
            straight = left / (lifeLeft - (i - 1));
            if (straight > declining) {
                term = straight;
                switched = true;
            } else {
                term = declining;
                left -= declining;
            }
        } else {
            term = straight;
        }
        if (i == end) term *= periods + 1 - end;
        total += term;
    }
    return total;
}

// VDB(cost, salvage, life, start, end, factor, no switch): the depreciation from the start period to the
// end one, fractions of periods included.
Operand Vdb(Arguments& args) {
    double cost = 0, salvage = 0, life = 0, start = 0, end = 0, factor = 2;
    bool noSwitch = false;
    if (auto error = args.Read(cost, salvage, life, start, end, Optional(factor, 2.0), Optional(noSwitch, false)))
        return *error;
    if (!args.Has(5)) factor = 2;
    if (!args.Has(6)) noSwitch = false;
    if (start < 0 || end < start || end > life || cost < 0 || salvage > cost || factor <= 0 || life <= 0)
        return ErrorOf(cell_error::kNum);
    const double firstWhole = std::floor(start), lastWhole = std::ceil(end);
    args.Evaluator().Charge(uint64_t(lastWhole) * 2 + 1);
    if (noSwitch) {
        double total = 0;
        for (double i = firstWhole + 1; i <= lastWhole; ++i) {
            double term = Declining(cost, salvage, life, i, factor);
            if (i == firstWhole + 1)
                term *= std::min(end, firstWhole + 1) - start;
            else if (i == lastWhole)
                term *= end + 1 - lastWhole;
            total += term;
        }
        return NumberResult(total);
    }
    double part = 0;
    if (start > firstWhole) {
        const double value = cost - DecliningSwitching(cost, salvage, life, life, firstWhole, factor);
        part += (start - firstWhole) * DecliningSwitching(value, salvage, life, life - firstWhole, 1, factor);
    }
    if (end < lastWhole) {
        const double value = cost - DecliningSwitching(cost, salvage, life, life, lastWhole - 1, factor);
        part += (lastWhole - end) * DecliningSwitching(value, salvage, life, life - (lastWhole - 1), 1, factor);
    }
    const double value = cost - DecliningSwitching(cost, salvage, life, life, firstWhole, factor);
    return NumberResult(DecliningSwitching(value, salvage, life, life - firstWhole, lastWhole - firstWhole, factor) -
                        part);
}

// DB(cost, salvage, life, period, months): fixed declining balance at a rate rounded to three places; the
// first year has the months given, a last one the rest.
Operand Db(Arguments& args) {
    double cost = 0, salvage = 0, life = 0, period = 0, months = 12;
    if (auto error = args.Read(cost, salvage, life, period, Optional(months, 12.0))) return *error;
    months = Whole(months);
    period = Whole(period);
    if (cost < 0 || salvage < 0 || life <= 0 || period < 1 || months < 1 || months > 12 ||
        period > life + (months < 12 ? 1 : 0))
        return ErrorOf(cell_error::kNum);
    if (cost == 0) return 0.0;
    const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    double total = cost * rate * months / 12;
    if (period == 1) return NumberResult(total);
    args.Evaluator().Charge(uint64_t(period));
    double depreciation = 0;
    for (double year = 2; year <= period; ++year) {
        depreciation = year == life + 1 ? (cost - total) * rate * (12 - months) / 12 : (cost - total) * rate;
        total += depreciation;
    }
    return NumberResult(depreciation);
}

Operand Effect(Arguments& args) {
    double nominal = 0, perYear = 0;
    if (auto error = args.Read(nominal, perYear)) return *error;
    perYear = Whole(perYear);
    if (nominal <= 0 || perYear < 1) return ErrorOf(cell_error::kNum);
    return NumberResult(std::pow(1 + nominal / perYear, perYear) - 1);
}

Operand Nominal(Arguments& args) {
    double effect = 0, perYear = 0;
    if (auto error = args.Read(effect, perYear)) return *error;
    perYear = Whole(perYear);
    if (effect <= 0 || perYear < 1) return ErrorOf(cell_error::kNum);
    return NumberResult(perYear * (std::pow(1 + effect, 1 / perYear) - 1));
}

Operand FvSchedule(Arguments& args) {
    double principal = 0;
    if (auto error = args.Read(principal)) return *error;
    std::vector<double> rates;
    if (auto error = CollectAreaNumbers(args, 1, rates)) return *error;
    for (double rate : rates) principal *= 1 + rate;
    return NumberResult(principal);
}

Operand IsPmt(Arguments& args) {
    double rate = 0, period = 0, periods = 0, present = 0;
    if (auto error = args.Read(rate, period, periods, present)) return *error;
    if (periods == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(present * rate * (period / periods - 1));
}

Operand PDuration(Arguments& args) {
    double rate = 0, present = 0, future = 0;
    if (auto error = args.Read(rate, present, future)) return *error;
    if (rate <= 0 || present <= 0 || future <= 0) return ErrorOf(cell_error::kNum);
    return NumberResult((std::log(future) - std::log(present)) / std::log1p(rate));
}

Operand Rri(Arguments& args) {
    double periods = 0, present = 0, future = 0;
    if (auto error = args.Read(periods, present, future)) return *error;
    if (periods <= 0 || present == 0) return ErrorOf(cell_error::kNum);
    return NumberResult(std::pow(future / present, 1 / periods) - 1);
}

// DOLLARDE and DOLLARFR(price, fraction): a price written in fractions of a dollar (1.02 for 1 2/16 with a
// fraction of 16) as a decimal number, and back.
template <bool ToDecimal>
Operand DollarFraction(Arguments& args) {
    double price = 0, fraction = 0;
    if (auto error = args.Read(price, fraction)) return *error;
    fraction = Whole(fraction);
    if (fraction < 0) return ErrorOf(cell_error::kNum);
    if (fraction == 0) return ErrorOf(cell_error::kDiv0);
    const double whole = std::trunc(price), part = price - whole;
    const double scale = std::pow(10, std::ceil(std::log10(fraction)));
    return NumberResult(ToDecimal ? whole + part * scale / fraction : whole + part * fraction / scale);
}

constexpr FunctionSpec kFinance[] = {
    {"PMT", Pmt, 3, 5, kElementwise},
    {"PV", Pv, 3, 5, kElementwise},
    {"FV", Fv, 3, 5, kElementwise},
    {"NPER", Nper, 3, 5, kElementwise},
    {"RATE", Rate, 3, 6, kElementwise},
    {"NPV", Npv, 2, kAnyCount},
    {"IRR", Irr, 1, 2},
    {"IPMT", PaymentPart<false>, 4, 6, kElementwise},
    {"PPMT", PaymentPart<true>, 4, 6, kElementwise},
    {"CUMIPMT", Cumulative<false>, 6, 6, kElementwise},
    {"CUMPRINC", Cumulative<true>, 6, 6, kElementwise},
    {"XNPV", XNpv, 3, 3},
    {"XIRR", XIrr, 2, 3},
    {"MIRR", Mirr, 3, 3},
    {"SLN", Sln, 3, 3, kElementwise},
    {"SYD", Syd, 4, 4, kElementwise},
    {"DDB", Ddb, 4, 5, kElementwise},
    {"DB", Db, 4, 5, kElementwise},
    {"VDB", Vdb, 5, 7, kElementwise},
    {"EFFECT", Effect, 2, 2, kElementwise},
    {"NOMINAL", Nominal, 2, 2, kElementwise},
    {"FVSCHEDULE", FvSchedule, 2, 2},
    {"ISPMT", IsPmt, 4, 4, kElementwise},
    {"PDURATION", PDuration, 3, 3, kElementwise | kNewer},
    {"RRI", Rri, 3, 3, kElementwise | kNewer},
    {"DOLLARDE", DollarFraction<true>, 2, 2, kElementwise},
    {"DOLLARFR", DollarFraction<false>, 2, 2, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> FinanceFunctions() { return kFinance; }

}  // namespace torvane::suite
