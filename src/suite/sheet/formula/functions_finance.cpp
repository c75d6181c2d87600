// Finance: the time value of money for an annuity (PMT, PV, FV, NPER, and RATE found by iteration), the net
// present value of a series of cash flows, and its internal rate of return. Payments made go out as
// negative amounts, amounts received come in positive; type 1 puts payments at the start of each period.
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

constexpr FunctionSpec kFinance[] = {
    {"PMT", Pmt, 3, 5, kElementwise},
    {"PV", Pv, 3, 5, kElementwise},
    {"FV", Fv, 3, 5, kElementwise},
    {"NPER", Nper, 3, 5, kElementwise},
    {"RATE", Rate, 3, 6, kElementwise},
    {"NPV", Npv, 2, kAnyCount},
    {"IRR", Irr, 1, 2},
};

}  // namespace

std::span<const FunctionSpec> FinanceFunctions() { return kFinance; }

}  // namespace torvane::suite
