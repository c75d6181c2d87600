// Statistical distributions: the normal, log-normal, exponential, Weibull, gamma, beta, chi-squared, t and F
// distributions (density or cumulative, and the inverses of the cumulative ones), and the binomial, negative
// binomial, hypergeometric and Poisson counts. The continuous ones rest on the regularized incomplete gamma
// and beta functions; an inverse is found by bisection of its cumulative function, which is monotone.
#include <cmath>
#include <functional>
#include <numbers>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Variant Num() { return ErrorOf(cell_error::kNum); }

double NormalCumulative(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }
double NormalDensity(double z) { return std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi); }

// The regularized lower incomplete gamma function P(a, x): a series below a + 1, a continued fraction above.
double GammaP(double a, double x) {
    if (x <= 0) return 0;
    const double logFront = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a, sum = term;
        for (int n = 1; n < 10000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
        }
        return std::min(1.0, sum * std::exp(logFront));
    }
    const double tiny = 1e-300;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-16) break;
    }
    return std::max(0.0, 1 - std::exp(logFront) * h);
}

// The continued fraction of the incomplete beta function, by the modified Lentz method.
double BetaFraction(double a, double b, double x) {
    const double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < 10000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-16) break;
    }
    return h;
}

// The regularized incomplete beta function I_x(a, b).
double BetaI(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double logFront = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    if (x < (a + 1) / (a + b + 2)) return std::exp(logFront) * BetaFraction(a, b, x) / a;
    return 1 - std::exp(logFront) * BetaFraction(b, a, 1 - x) / b;
}

// The x in [low, high] where the increasing function reaches p.
double Inverse(const std::function<double(double)>& cumulative, double p, double low, double high) {
    // Widen the upper end until it holds p.
    for (int i = 0; i < 2000 && cumulative(high) < p; ++i) high *= 2;
    for (int i = 0; i < 400; ++i) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high) break;
        if (cumulative(middle) < p)
            low = middle;
        else
            high = middle;
    }
    return low + (high - low) / 2;
}

// The inverse of the standard normal distribution: a rational first guess (Acklam's), then Newton steps.
double NormalInverse(double p) {
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                   1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                   6.680131188771972e+01, -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                   -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                   3.754408661907416e+00};
    double x = 0;
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (p > 1 - 0.02425) {
        const double q = std::sqrt(-2 * std::log1p(-p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else {
        const double q = p - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    for (int i = 0; i < 3; ++i) {
        const double error = NormalCumulative(x) - p;
        const double density = NormalDensity(x);
        if (density == 0) break;
        x -= error / density;
    }
    return x;
}

Operand NormDist(Arguments& args) {
    double x = 0, mean = 0, deviation = 0;
    bool cumulative = false;
    if (auto error = args.Read(x, mean, deviation, cumulative)) return *error;
    if (deviation <= 0) return Num();
    const double z = (x - mean) / deviation;
    return NumberResult(cumulative ? NormalCumulative(z) : NormalDensity(z) / deviation);
}

// NORMSDIST(z) is the cumulative one; NORM.S.DIST(z, cumulative) chooses.
template <bool Chooses>
Operand NormSDist(Arguments& args) {
    double z = 0;
    bool cumulative = true;
    if (auto error = Chooses ? args.Read(z, cumulative) : args.Read(z)) return *error;
    return NumberResult(cumulative ? NormalCumulative(z) : NormalDensity(z));
}

Operand NormInv(Arguments& args) {
    double p = 0, mean = 0, deviation = 0;
    if (auto error = args.Read(p, mean, deviation)) return *error;
    if (p <= 0 || p >= 1 || deviation <= 0) return Num();
    return NumberResult(mean + deviation * NormalInverse(p));
}

Operand NormSInv(Arguments& args) {
    double p = 0;
    if (auto error = args.Read(p)) return *error;
    if (p <= 0 || p >= 1) return Num();
    return NumberResult(NormalInverse(p));
}

Operand Standardize(Arguments& args) {
    double x = 0, mean = 0, deviation = 0;
    if (auto error = args.Read(x, mean, deviation)) return *error;
    if (deviation <= 0) return Num();
    return NumberResult((x - mean) / deviation);
}

Operand Phi(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    return NumberResult(NormalDensity(x));
}

Operand Gauss(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    return NumberResult(NormalCumulative(x) - 0.5);
}

// ERF(lower, upper): the error function from lower to upper, or from 0 to lower.
template <bool Complement>
Operand Erf(Arguments& args) {
    double lower = 0, upper = 0;
    if (auto error = args.Read(lower, Optional(upper, 0.0))) return *error;
    if (Complement) return NumberResult(std::erfc(lower));
    if (!args.Has(1)) return NumberResult(std::erf(lower));
    return NumberResult(std::erf(upper) - std::erf(lower));
}

// LOGNORM.DIST(x, mean, deviation, cumulative); LOGNORMDIST(x, mean, deviation) is the cumulative one.
template <bool Chooses>
Operand LogNormDist(Arguments& args) {
    double x = 0, mean = 0, deviation = 0;
    bool cumulative = true;
    if (auto error = Chooses ? args.Read(x, mean, deviation, cumulative) : args.Read(x, mean, deviation)) return *error;
    if (x <= 0 || deviation <= 0) return Num();
    const double z = (std::log(x) - mean) / deviation;
    return NumberResult(cumulative ? NormalCumulative(z) : NormalDensity(z) / (deviation * x));
}

Operand LogNormInv(Arguments& args) {
    double p = 0, mean = 0, deviation = 0;
    if (auto error = args.Read(p, mean, deviation)) return *error;
    if (p <= 0 || p >= 1 || deviation <= 0) return Num();
    return NumberResult(std::exp(mean + deviation * NormalInverse(p)));
}

Operand ExponDist(Arguments& args) {
    double x = 0, lambda = 0;
    bool cumulative = false;
    if (auto error = args.Read(x, lambda, cumulative)) return *error;
    if (x < 0 || lambda <= 0) return Num();
    return NumberResult(cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x));
}

Operand Weibull(Arguments& args) {
    double x = 0, alpha = 0, beta = 0;
    bool cumulative = false;
    if (auto error = args.Read(x, alpha, beta, cumulative)) return *error;
    if (x < 0 || alpha <= 0 || beta <= 0) return Num();
    const double power = std::pow(x / beta, alpha);
    if (cumulative) return NumberResult(-std::expm1(-power));
    return NumberResult(alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * std::exp(-power));
}

double GammaDensity(double x, double alpha, double beta) {
    if (x == 0) return alpha == 1 ? 1 / beta : 0;
    return std::exp((alpha - 1) * std::log(x) - x / beta - std::lgamma(alpha) - alpha * std::log(beta));
}

Operand GammaDist(Arguments& args) {
    double x = 0, alpha = 0, beta = 0;
    bool cumulative = false;
    if (auto error = args.Read(x, alpha, beta, cumulative)) return *error;
    if (x < 0 || alpha <= 0 || beta <= 0) return Num();
    return NumberResult(cumulative ? GammaP(alpha, x / beta) : GammaDensity(x, alpha, beta));
}

Operand GammaInv(Arguments& args) {
    double p = 0, alpha = 0, beta = 0;
    if (auto error = args.Read(p, alpha, beta)) return *error;
    if (p < 0 || p >= 1 || alpha <= 0 || beta <= 0) return Num();
    if (p == 0) return 0.0;
    return NumberResult(beta * Inverse([&](double x) { return GammaP(alpha, x); }, p, 0, std::max(1.0, alpha)));
}

Operand GammaFunction(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    if (x == 0 || (x < 0 && x == std::floor(x))) return Num();
    return NumberResult(std::tgamma(x));
}

Operand GammaLn(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    if (x <= 0) return Num();
    return NumberResult(std::lgamma(x));
}

// CHISQ.DIST(x, degrees, cumulative), and the right tail of CHIDIST and CHISQ.DIST.RT.
template <bool RightTail>
Operand ChiSqDist(Arguments& args) {
    double x = 0, degrees = 0;
    bool cumulative = true;
    if (auto error = RightTail ? args.Read(x, degrees) : args.Read(x, degrees, cumulative)) return *error;
    degrees = Whole(degrees);
    if (degrees < 1 || degrees > 1e10 || (!RightTail && x < 0)) return Num();
    if (RightTail) return NumberResult(x < 0 ? 1.0 : 1 - GammaP(degrees / 2, x / 2));
    return NumberResult(cumulative ? GammaP(degrees / 2, x / 2) : GammaDensity(x, degrees / 2, 2));
}

template <bool RightTail>
Operand ChiSqInv(Arguments& args) {
    double p = 0, degrees = 0;
    if (auto error = args.Read(p, degrees)) return *error;
    degrees = Whole(degrees);
    if (p < 0 || p > 1 || (RightTail ? p == 0 : p == 1) || degrees < 1 || degrees > 1e10) return Num();
    const double target = RightTail ? 1 - p : p;
    if (target == 0) return 0.0;
    return NumberResult(2 * Inverse([&](double x) { return GammaP(degrees / 2, x); }, target, 0, degrees));
}

double BetaDensity(double x, double a, double b) {
    if (x == 0 || x == 1) {
        if ((x == 0 && a < 1) || (x == 1 && b < 1)) return HUGE_VAL;
        if ((x == 0 && a == 1) || (x == 1 && b == 1))
            return std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b));
        return 0;
    }
    return std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + (a - 1) * std::log(x) +
                    (b - 1) * std::log1p(-x));
}

// BETA.DIST(x, alpha, beta, cumulative, low, high); BETADIST(x, alpha, beta, low, high) is the cumulative one.
template <bool Chooses>
Operand BetaDist(Arguments& args) {
    double x = 0, alpha = 0, beta = 0, low = 0, high = 1;
    bool cumulative = true;
    std::optional<Variant> error = Chooses
                                       ? args.Read(x, alpha, beta, cumulative, Optional(low, 0.0), Optional(high, 1.0))
                                       : args.Read(x, alpha, beta, Optional(low, 0.0), Optional(high, 1.0));
    if (error) return *error;
    if (alpha <= 0 || beta <= 0 || low >= high || x < low || x > high) return Num();
    const double scaled = (x - low) / (high - low);
    if (cumulative) return NumberResult(BetaI(alpha, beta, scaled));
    return NumberResult(BetaDensity(scaled, alpha, beta) / (high - low));
}

Operand BetaInv(Arguments& args) {
    double p = 0, alpha = 0, beta = 0, low = 0, high = 1;
    if (auto error = args.Read(p, alpha, beta, Optional(low, 0.0), Optional(high, 1.0))) return *error;
    if (p < 0 || p > 1 || alpha <= 0 || beta <= 0 || low >= high) return Num();
    const double x = Inverse([&](double t) { return t >= 1 ? 1.0 : BetaI(alpha, beta, t); }, p, 0, 1);
    return NumberResult(low + x * (high - low));
}

// The t distribution's two-sided tail beyond |t|.
double TTwoTails(double t, double degrees) { return BetaI(degrees / 2, 0.5, degrees / (degrees + t * t)); }
double TCumulative(double t, double degrees) {
    const double tail = TTwoTails(t, degrees) / 2;
    return t < 0 ? tail : 1 - tail;
}

Operand TDistChoosing(Arguments& args) {
    double t = 0, degrees = 0;
    bool cumulative = false;
    if (auto error = args.Read(t, degrees, cumulative)) return *error;
    if (degrees < 1) return Num();
    if (cumulative) return NumberResult(TCumulative(t, degrees));
    const double density = std::exp(std::lgamma((degrees + 1) / 2) - std::lgamma(degrees / 2)) /
                           std::sqrt(degrees * std::numbers::pi) * std::pow(1 + t * t / degrees, -(degrees + 1) / 2);
    return NumberResult(density);
}

// TDIST(t, degrees, tails), T.DIST.2T(t, degrees) and T.DIST.RT(t, degrees).
template <int Tails>
Operand TDistTails(Arguments& args) {
    double t = 0, degrees = 0, tails = Tails;
    if (auto error = Tails == 0 ? args.Read(t, degrees, tails) : args.Read(t, degrees)) return *error;
    degrees = Whole(degrees);
    tails = Whole(tails);
    if (degrees < 1 || (Tails == 0 && tails != 1 && tails != 2)) return Num();
    if (Tails != 3 && t < 0) return Num();
    if (Tails == 3) return NumberResult(1 - TCumulative(t, degrees));
    return NumberResult(TTwoTails(t, degrees) / (tails == 1 ? 2 : 1));
}

// T.INV(p, degrees) the one-sided inverse; T.INV.2T and TINV the two-sided one.
template <bool TwoTailed>
Operand TInv(Arguments& args) {
    double p = 0, degrees = 0;
    if (auto error = args.Read(p, degrees)) return *error;
    degrees = Whole(degrees);
    if (p <= 0 || p > (TwoTailed ? 1 : 1 - 1e-300) || degrees < 1 || (!TwoTailed && p >= 1)) return Num();
    if (TwoTailed) {
        // The t whose two tails hold p: the tails fall as t grows.
        return NumberResult(Inverse([&](double t) { return 1 - TTwoTails(t, degrees); }, 1 - p, 0, 1));
    }
    if (p == 0.5) return 0.0;
    const double upper = p > 0.5 ? p : 1 - p;
    const double t = Inverse([&](double x) { return TCumulative(x, degrees); }, upper, 0, 1);
    return NumberResult(p > 0.5 ? t : -t);
}

double FCumulative(double x, double d1, double d2) { return BetaI(d1 / 2, d2 / 2, d1 * x / (d1 * x + d2)); }

Operand FDistChoosing(Arguments& args) {
    double x = 0, d1 = 0, d2 = 0;
    bool cumulative = false;
    if (auto error = args.Read(x, d1, d2, cumulative)) return *error;
    d1 = Whole(d1);
    d2 = Whole(d2);
    if (x < 0 || d1 < 1 || d2 < 1) return Num();
    if (cumulative) return NumberResult(FCumulative(x, d1, d2));
    if (x == 0) return d1 == 2 ? 1.0 : 0.0;
    const double logDensity = 0.5 * (d1 * std::log(d1 * x) + d2 * std::log(d2) - (d1 + d2) * std::log(d1 * x + d2)) -
                              std::log(x) - (std::lgamma(d1 / 2) + std::lgamma(d2 / 2) - std::lgamma((d1 + d2) / 2));
    return NumberResult(std::exp(logDensity));
}

Operand FDistRight(Arguments& args) {
    double x = 0, d1 = 0, d2 = 0;
    if (auto error = args.Read(x, d1, d2)) return *error;
    d1 = Whole(d1);
    d2 = Whole(d2);
    if (x < 0 || d1 < 1 || d2 < 1) return Num();
    return NumberResult(BetaI(d2 / 2, d1 / 2, d2 / (d2 + d1 * x)));
}

template <bool RightTail>
Operand FInv(Arguments& args) {
    double p = 0, d1 = 0, d2 = 0;
    if (auto error = args.Read(p, d1, d2)) return *error;
    d1 = Whole(d1);
    d2 = Whole(d2);
    if (p < 0 || p > 1 || d1 < 1 || d2 < 1 || (RightTail ? p == 0 : p == 1)) return Num();
    const double target = RightTail ? 1 - p : p;
    if (target == 0) return 0.0;
    return NumberResult(Inverse([&](double x) { return FCumulative(x, d1, d2); }, target, 0, 1));
}

double LogChoose(double n, double k) { return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1); }

double BinomialTerm(double k, double n, double p) {
    if (p == 0) return k == 0 ? 1 : 0;
    if (p == 1) return k == n ? 1 : 0;
    return std::exp(LogChoose(n, k) + k * std::log(p) + (n - k) * std::log1p(-p));
}

Operand BinomDist(Arguments& args) {
    double k = 0, n = 0, p = 0;
    bool cumulative = false;
    if (auto error = args.Read(k, n, p, cumulative)) return *error;
    k = Whole(k);
    n = Whole(n);
    if (k < 0 || k > n || p < 0 || p > 1) return Num();
    if (!cumulative) return NumberResult(BinomialTerm(k, n, p));
    if (p == 1) return k == n ? 1.0 : 0.0;
    return NumberResult(k == n ? 1.0 : 1 - BetaI(k + 1, n - k, p));
}

Operand NegBinomDist(Arguments& args) {
    double failures = 0, successes = 0, p = 0;
    bool cumulative = false;
    if (auto error =
            args.Count() == 3 ? args.Read(failures, successes, p) : args.Read(failures, successes, p, cumulative))
        return *error;
    failures = Whole(failures);
    successes = Whole(successes);
    if (failures < 0 || successes < 1 || p <= 0 || p >= 1) return Num();
    if (cumulative) return NumberResult(BetaI(successes, failures + 1, p));
    return NumberResult(
        std::exp(LogChoose(failures + successes - 1, failures) + successes * std::log(p) + failures * std::log1p(-p)));
}

// HYPGEOM.DIST(sample successes, sample, population successes, population, cumulative); HYPGEOMDIST without
// the last, as a probability.
Operand HypGeomDist(Arguments& args) {
    double k = 0, n = 0, successes = 0, population = 0;
    bool cumulative = false;
    if (auto error = args.Count() == 4 ? args.Read(k, n, successes, population)
                                       : args.Read(k, n, successes, population, cumulative))
        return *error;
    k = Whole(k), n = Whole(n), successes = Whole(successes), population = Whole(population);
    if (k < 0 || n < 0 || successes < 0 || population < 0 || n > population || successes > population || k > n ||
        k > successes || n - k > population - successes)
        return Num();
    const auto term = [&](double i) {
        return std::exp(LogChoose(successes, i) + LogChoose(population - successes, n - i) - LogChoose(population, n));
    };
    if (!cumulative) return NumberResult(term(k));
    double sum = 0;
    const double first = std::max(0.0, n - (population - successes));
    args.Evaluator().Charge(uint64_t(std::max(0.0, k - first)) + 1);
    for (double i = first; i <= k; ++i) sum += term(i);
    return NumberResult(std::min(1.0, sum));
}

Operand Poisson(Arguments& args) {
    double k = 0, mean = 0;
    bool cumulative = false;
    if (auto error = args.Read(k, mean, cumulative)) return *error;
    k = Whole(k);
    if (k < 0 || mean < 0) return Num();
    if (mean == 0) return cumulative || k == 0 ? 1.0 : 0.0;
    if (cumulative) return NumberResult(1 - GammaP(k + 1, mean));
    return NumberResult(std::exp(k * std::log(mean) - mean - std::lgamma(k + 1)));
}

// CONFIDENCE.NORM(alpha, deviation, size) and CONFIDENCE.T: half the width of the interval around a mean.
template <bool T>
Operand Confidence(Arguments& args) {
    double alpha = 0, deviation = 0, size = 0;
    if (auto error = args.Read(alpha, deviation, size)) return *error;
    size = Whole(size);
    if (alpha <= 0 || alpha >= 1 || deviation <= 0 || size < 1 || (T && size < 2))
        return T && size == 1 ? Variant(ErrorOf(cell_error::kDiv0)) : Num();
    if (!T) return NumberResult(-NormalInverse(alpha / 2) * deviation / std::sqrt(size));
    const double degrees = size - 1;
    const double t = Inverse([&](double x) { return 1 - TTwoTails(x, degrees); }, 1 - alpha, 0, 1);
    return NumberResult(t * deviation / std::sqrt(size));
}

Operand Fisher(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    if (x <= -1 || x >= 1) return Num();
    return NumberResult(std::atanh(x));
}

Operand FisherInv(Arguments& args) {
    double y = 0;
    if (auto error = args.Read(y)) return *error;
    return NumberResult(std::tanh(y));
}

// The numbers of an area or array argument, for the tests of samples.
std::optional<Variant> Sample(Arguments& args, size_t index, std::vector<double>& numbers) {
    return CollectAreaNumbers(args, index, numbers);
}

double MeanOfSample(const std::vector<double>& numbers) {
    double sum = 0;
    for (double number : numbers) sum += number;
    return sum / double(numbers.size());
}

double VarianceOfSample(const std::vector<double>& numbers) {
    const double mean = MeanOfSample(numbers);
    double squares = 0;
    for (double number : numbers) squares += (number - mean) * (number - mean);
    return squares / double(numbers.size() - 1);
}

// T.TEST(array1, array2, tails, type): the probability of Student's t test, paired (1), of two samples of
// equal variance (2) or of unequal variance (3).
Operand TTest(Arguments& args) {
    double tails = 0, type = 0;
    if (auto error = args.Read(Skip{}, Skip{}, tails, type)) return *error;
    tails = Whole(tails);
    type = Whole(type);
    if ((tails != 1 && tails != 2) || type < 1 || type > 3) return Num();
    double t = 0, degrees = 0;
    if (type == 1) {
        FormulaEvaluator& evaluator = args.Evaluator();
        const Matrix a = evaluator.ToMatrix(args[0]), b = evaluator.ToMatrix(args[1]);
        if (int64_t(a->Rows()) * a->Columns() != int64_t(b->Rows()) * b->Columns()) return ErrorOf(cell_error::kNA);
        std::vector<double> differences;
        const int64_t count = int64_t(a->Rows()) * a->Columns();
        for (int64_t i = 0; i < count; ++i) {
            const Variant& x = a->At(int32_t(i / a->Columns()), int32_t(i % a->Columns()));
            const Variant& y = b->At(int32_t(i / b->Columns()), int32_t(i % b->Columns()));
            if (x.Type() == VarType::Error) return x;
            if (y.Type() == VarType::Error) return y;
            if (x.Type() == VarType::Double && y.Type() == VarType::Double)
                differences.push_back(x.DoubleValue() - y.DoubleValue());
        }
        if (differences.size() < 2) return ErrorOf(cell_error::kDiv0);
        const double variance = VarianceOfSample(differences);
        if (variance == 0) return ErrorOf(cell_error::kDiv0);
        t = MeanOfSample(differences) / std::sqrt(variance / double(differences.size()));
        degrees = double(differences.size()) - 1;
    } else {
        std::vector<double> a, b;
        if (auto error = Sample(args, 0, a)) return *error;
        if (auto error = Sample(args, 1, b)) return *error;
        if (a.size() < 2 || b.size() < 2) return ErrorOf(cell_error::kDiv0);
        const double n1 = double(a.size()), n2 = double(b.size());
        const double v1 = VarianceOfSample(a), v2 = VarianceOfSample(b);
        const double difference = MeanOfSample(a) - MeanOfSample(b);
        if (type == 2) {
            const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2);
            if (pooled == 0) return ErrorOf(cell_error::kDiv0);
            t = difference / std::sqrt(pooled * (1 / n1 + 1 / n2));
            degrees = n1 + n2 - 2;
        } else {
            const double s1 = v1 / n1, s2 = v2 / n2;
            if (s1 + s2 == 0) return ErrorOf(cell_error::kDiv0);
            t = difference / std::sqrt(s1 + s2);
            degrees = (s1 + s2) * (s1 + s2) / (s1 * s1 / (n1 - 1) + s2 * s2 / (n2 - 1));
        }
    }
    return NumberResult(TTwoTails(std::fabs(t), degrees) / (tails == 1 ? 2 : 1));
}

// F.TEST(array1, array2): the two-tailed probability that the variances do not differ.
Operand FTest(Arguments& args) {
    std::vector<double> a, b;
    if (auto error = Sample(args, 0, a)) return *error;
    if (auto error = Sample(args, 1, b)) return *error;
    if (a.size() < 2 || b.size() < 2) return ErrorOf(cell_error::kDiv0);
    const double v1 = VarianceOfSample(a), v2 = VarianceOfSample(b);
    if (v1 == 0 || v2 == 0) return ErrorOf(cell_error::kDiv0);
    const double d1 = double(a.size()) - 1, d2 = double(b.size()) - 1;
    const double lower = FCumulative(v1 / v2, d1, d2);
    return NumberResult(2 * std::min(lower, 1 - lower));
}

// CHISQ.TEST(observed, expected): the probability of the chi-squared statistic, with (rows - 1) x
// (columns - 1) degrees of freedom, or one less than the count for a single row or column.
Operand ChiSqTest(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t i = 0; i < 2; ++i)
        if (const auto* value = std::get_if<Variant>(&args[i]); value && value->Type() == VarType::Error) return *value;
    const Matrix observed = evaluator.ToMatrix(args[0]), expected = evaluator.ToMatrix(args[1]);
    if (observed->Rows() != expected->Rows() || observed->Columns() != expected->Columns())
        return ErrorOf(cell_error::kNA);
    double statistic = 0;
    for (int32_t row = 0; row < observed->Rows(); ++row)
        for (int32_t column = 0; column < observed->Columns(); ++column) {
            const Variant& o = observed->At(row, column);
            const Variant& e = expected->At(row, column);
            if (o.Type() == VarType::Error) return o;
            if (e.Type() == VarType::Error) return e;
            if (o.Type() != VarType::Double || e.Type() != VarType::Double) continue;
            if (e.DoubleValue() == 0) return ErrorOf(cell_error::kDiv0);
            statistic += (o.DoubleValue() - e.DoubleValue()) * (o.DoubleValue() - e.DoubleValue()) / e.DoubleValue();
        }
    const double rows = observed->Rows(), columns = observed->Columns();
    const double degrees = rows == 1 || columns == 1 ? rows * columns - 1 : (rows - 1) * (columns - 1);
    if (degrees < 1) return ErrorOf(cell_error::kNA);
    return NumberResult(1 - GammaP(degrees / 2, statistic / 2));
}

// Z.TEST(array, x, sigma): the one-tailed probability of the z test, sigma the sample's own where left out.
Operand ZTest(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = Sample(args, 0, numbers)) return *error;
    double x = 0, sigma = 0;
    if (auto error = args.Read(Skip{}, x, Optional(sigma, 0.0))) return *error;
    if (numbers.size() < (args.Has(2) ? 1u : 2u)) return ErrorOf(cell_error::kDiv0);
    if (!args.Has(2)) sigma = std::sqrt(VarianceOfSample(numbers));
    if (sigma <= 0) return args.Has(2) ? Num() : Variant(ErrorOf(cell_error::kDiv0));
    const double z = (MeanOfSample(numbers) - x) / (sigma / std::sqrt(double(numbers.size())));
    return NumberResult(NormalCumulative(-z));
}

// BINOM.INV(trials, p, alpha): the least count of successes whose cumulative probability reaches alpha.
Operand BinomInv(Arguments& args) {
    double n = 0, p = 0, alpha = 0;
    if (auto error = args.Read(n, p, alpha)) return *error;
    n = Whole(n);
    if (n < 0 || p < 0 || p > 1 || alpha <= 0 || alpha >= 1) return Num();
    // The cumulative probability rises with the count: the least count reaching alpha, by bisection.
    const auto cumulative = [&](double k) {
        if (k >= n || p == 0) return 1.0;
        if (p == 1) return 0.0;
        return 1 - BetaI(k + 1, n - k, p);
    };
    double low = 0, high = n;
    if (cumulative(0) >= alpha * (1 - 1e-14)) return 0.0;
    while (high - low > 1) {
        const double middle = std::floor(low + (high - low) / 2);
        if (cumulative(middle) >= alpha * (1 - 1e-14))
            high = middle;
        else
            low = middle;
    }
    return high;
}

// BINOM.DIST.RANGE(trials, p, successes, successes2): the probability of a count from the first to the
// second.
Operand BinomDistRange(Arguments& args) {
    double n = 0, p = 0, low = 0, high = 0;
    if (auto error = args.Read(n, p, low, Optional(high, 0.0))) return *error;
    n = Whole(n);
    low = Whole(low);
    high = args.Has(3) ? Whole(high) : low;
    if (n < 0 || p < 0 || p > 1 || low < 0 || low > n || high < low || high > n) return Num();
    double sum = 0;
    args.Evaluator().Charge(uint64_t(high - low) + 1);
    for (double k = low; k <= high; ++k) sum += BinomialTerm(k, n, p);
    return NumberResult(sum);
}

// PROB(values, probabilities, lower, upper): the probability of the values from lower to upper.
Operand Prob(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    const Matrix values = evaluator.ToMatrix(args[0]), chances = evaluator.ToMatrix(args[1]);
    if (values->Rows() != chances->Rows() || values->Columns() != chances->Columns()) return ErrorOf(cell_error::kNA);
    double lower = 0, upper = 0;
    if (auto error = args.Read(Skip{}, Skip{}, lower, Optional(upper, 0.0))) return *error;
    if (!args.Has(3)) upper = lower;
    double total = 0, within = 0;
    for (int32_t row = 0; row < values->Rows(); ++row)
        for (int32_t column = 0; column < values->Columns(); ++column) {
            const Variant& value = values->At(row, column);
            const Variant& chance = chances->At(row, column);
            if (value.Type() == VarType::Error) return value;
            if (chance.Type() == VarType::Error) return chance;
            if (value.Type() != VarType::Double || chance.Type() != VarType::Double) continue;
            const double p = chance.DoubleValue();
            if (p < 0 || p > 1) return Num();
            total += p;
            if (value.DoubleValue() >= lower && value.DoubleValue() <= upper) within += p;
        }
    if (std::fabs(total - 1) > 1e-7) return Num();
    return NumberResult(within);
}

constexpr FunctionSpec kDistributions[] = {
    {"NORM.DIST", NormDist, 4, 4, kElementwise | kNewer},
    {"NORMDIST", NormDist, 4, 4, kElementwise},
    {"NORM.S.DIST", NormSDist<true>, 2, 2, kElementwise | kNewer},
    {"NORMSDIST", NormSDist<false>, 1, 1, kElementwise},
    {"NORM.INV", NormInv, 3, 3, kElementwise | kNewer},
    {"NORMINV", NormInv, 3, 3, kElementwise},
    {"NORM.S.INV", NormSInv, 1, 1, kElementwise | kNewer},
    {"NORMSINV", NormSInv, 1, 1, kElementwise},
    {"STANDARDIZE", Standardize, 3, 3, kElementwise},
    {"PHI", Phi, 1, 1, kElementwise | kNewer},
    {"GAUSS", Gauss, 1, 1, kElementwise | kNewer},
    {"ERF", Erf<false>, 1, 2, kElementwise},
    {"ERF.PRECISE", Erf<false>, 1, 1, kElementwise | kNewer},
    {"ERFC", Erf<true>, 1, 1, kElementwise},
    {"ERFC.PRECISE", Erf<true>, 1, 1, kElementwise | kNewer},
    {"LOGNORM.DIST", LogNormDist<true>, 4, 4, kElementwise | kNewer},
    {"LOGNORMDIST", LogNormDist<false>, 3, 3, kElementwise},
    {"LOGNORM.INV", LogNormInv, 3, 3, kElementwise | kNewer},
    {"LOGINV", LogNormInv, 3, 3, kElementwise},
    {"EXPON.DIST", ExponDist, 3, 3, kElementwise | kNewer},
    {"EXPONDIST", ExponDist, 3, 3, kElementwise},
    {"WEIBULL", Weibull, 4, 4, kElementwise},
    {"WEIBULL.DIST", Weibull, 4, 4, kElementwise | kNewer},
    {"GAMMA.DIST", GammaDist, 4, 4, kElementwise | kNewer},
    {"GAMMADIST", GammaDist, 4, 4, kElementwise},
    {"GAMMA.INV", GammaInv, 3, 3, kElementwise | kNewer},
    {"GAMMAINV", GammaInv, 3, 3, kElementwise},
    {"GAMMA", GammaFunction, 1, 1, kElementwise | kNewer},
    {"GAMMALN", GammaLn, 1, 1, kElementwise},
    {"GAMMALN.PRECISE", GammaLn, 1, 1, kElementwise | kNewer},
    {"CHISQ.DIST", ChiSqDist<false>, 3, 3, kElementwise | kNewer},
    {"CHISQ.DIST.RT", ChiSqDist<true>, 2, 2, kElementwise | kNewer},
    {"CHIDIST", ChiSqDist<true>, 2, 2, kElementwise},
    {"CHISQ.INV", ChiSqInv<false>, 2, 2, kElementwise | kNewer},
    {"CHISQ.INV.RT", ChiSqInv<true>, 2, 2, kElementwise | kNewer},
    {"CHIINV", ChiSqInv<true>, 2, 2, kElementwise},
    {"BETA.DIST", BetaDist<true>, 4, 6, kElementwise | kNewer},
    {"BETADIST", BetaDist<false>, 3, 5, kElementwise},
    {"BETA.INV", BetaInv, 3, 5, kElementwise | kNewer},
    {"BETAINV", BetaInv, 3, 5, kElementwise},
    {"T.DIST", TDistChoosing, 3, 3, kElementwise | kNewer},
    {"TDIST", TDistTails<0>, 3, 3, kElementwise},
    {"T.DIST.2T", TDistTails<2>, 2, 2, kElementwise | kNewer},
    {"T.DIST.RT", TDistTails<3>, 2, 2, kElementwise | kNewer},
    {"T.INV", TInv<false>, 2, 2, kElementwise | kNewer},
    {"T.INV.2T", TInv<true>, 2, 2, kElementwise | kNewer},
    {"TINV", TInv<true>, 2, 2, kElementwise},
    {"F.DIST", FDistChoosing, 4, 4, kElementwise | kNewer},
    {"F.DIST.RT", FDistRight, 3, 3, kElementwise | kNewer},
    {"FDIST", FDistRight, 3, 3, kElementwise},
    {"F.INV", FInv<false>, 3, 3, kElementwise | kNewer},
    {"F.INV.RT", FInv<true>, 3, 3, kElementwise | kNewer},
    {"FINV", FInv<true>, 3, 3, kElementwise},
    {"BINOM.DIST", BinomDist, 4, 4, kElementwise | kNewer},
    {"BINOMDIST", BinomDist, 4, 4, kElementwise},
    {"NEGBINOM.DIST", NegBinomDist, 4, 4, kElementwise | kNewer},
    {"NEGBINOMDIST", NegBinomDist, 3, 3, kElementwise},
    {"HYPGEOM.DIST", HypGeomDist, 5, 5, kElementwise | kNewer},
    {"HYPGEOMDIST", HypGeomDist, 4, 4, kElementwise},
    {"POISSON.DIST", Poisson, 3, 3, kElementwise | kNewer},
    {"POISSON", Poisson, 3, 3, kElementwise},
    {"CONFIDENCE", Confidence<false>, 3, 3, kElementwise},
    {"CONFIDENCE.NORM", Confidence<false>, 3, 3, kElementwise | kNewer},
    {"CONFIDENCE.T", Confidence<true>, 3, 3, kElementwise | kNewer},
    {"FISHER", Fisher, 1, 1, kElementwise},
    {"FISHERINV", FisherInv, 1, 1, kElementwise},
    {"T.TEST", TTest, 4, 4, kNewer},
    {"TTEST", TTest, 4, 4},
    {"F.TEST", FTest, 2, 2, kNewer},
    {"FTEST", FTest, 2, 2},
    {"CHISQ.TEST", ChiSqTest, 2, 2, kNewer},
    {"CHITEST", ChiSqTest, 2, 2},
    {"Z.TEST", ZTest, 2, 3, kNewer},
    {"ZTEST", ZTest, 2, 3},
    {"BINOM.INV", BinomInv, 3, 3, kElementwise | kNewer},
    {"CRITBINOM", BinomInv, 3, 3, kElementwise},
    {"BINOM.DIST.RANGE", BinomDistRange, 3, 4, kElementwise | kNewer},
    {"PROB", Prob, 3, 4},
};

}  // namespace

std::span<const FunctionSpec> DistributionFunctions() { return kDistributions; }

}  // namespace torvane::suite
