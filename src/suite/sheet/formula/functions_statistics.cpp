// Counting and statistics: counts (also with criteria), averages, the least and greatest, the median,
// variance and standard deviation, the k-th largest and smallest, and ranks.
#include <algorithm>
#include <cmath>
#include <map>

#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/formula/number_statistics.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Operand Average(Arguments& args) {
    AreaSummary total;
    if (auto error = SummarizeArguments(args, total)) return *error;
    if (total.numbers == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(total.Sum() / double(total.numbers));
}

template <bool Greatest>
Operand Extreme(Arguments& args) {
    AreaSummary total;
    if (auto error = SummarizeArguments(args, total)) return *error;
    if (total.numbers == 0) return 0.0;
    return Greatest ? total.max : total.min;
}

// COUNT counts numbers; given directly, also what reads as one (and an argument left out).
Operand Count(Arguments& args) {
    int64_t count = 0;
    for (size_t index = 0; index < args.Count(); ++index) {
        const Operand& operand = args[index];
        if (const auto* area = std::get_if<Area>(&operand)) {
            count += args.Evaluator().Summary(*area).numbers;
            continue;
        }
        (void)args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
            if (value.Type() == VarType::Double)
                ++count;
            else if (source == Source::Direct && (value.IsEmpty() || value.Type() == VarType::Boolean))
                ++count;
            else if (source == Source::Direct && value.IsString() && !AsNumber(value, args.Evaluator().Dates()).error)
                ++count;
            return std::nullopt;
        });
    }
    return double(count);
}

Operand CountA(Arguments& args) {
    int64_t count = 0;
    for (size_t index = 0; index < args.Count(); ++index) {
        const Operand& operand = args[index];
        if (const auto* area = std::get_if<Area>(&operand)) {
            count += args.Evaluator().Summary(*area).values;
            continue;
        }
        (void)args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
            if (source == Source::Direct || !value.IsEmpty()) ++count;
            return std::nullopt;
        });
    }
    return double(count);
}

// Empty cells and cells holding an empty text.
Operand CountBlank(Arguments& args) {
    const Operand& operand = args[0];
    const auto* area = std::get_if<Area>(&operand);
    if (!area) return ErrorOf(cell_error::kValue);
    const AreaSummary summary = args.Evaluator().Summary(*area);
    return double(area->CellCount() - summary.values + summary.emptyTexts);
}

Operand CountIf(Arguments& args) {
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 0, pairs, 1)) return *error;
    Matched matched;
    if (auto error = SumWhere(args, pairs, pairs.front().range, matched)) return *error;
    return double(matched.places);
}

Operand CountIfs(Arguments& args) {
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 0, pairs)) return *error;
    Matched matched;
    if (auto error = SumWhere(args, pairs, pairs.front().range, matched)) return *error;
    return double(matched.places);
}

Variant AverageOf(const Matched& matched) {
    if (matched.summary.firstError) return ErrorOf(matched.summary.firstError);
    if (matched.summary.numbers == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(matched.summary.Sum() / double(matched.summary.numbers));
}

Operand AverageIf(Arguments& args) {
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 0, pairs, 1)) return *error;
    const auto values = SizedLike(args, 2, pairs.front().range);
    if (!values) return ErrorOf(cell_error::kValue);
    Matched matched;
    if (auto error = SumWhere(args, pairs, *values, matched)) return *error;
    return AverageOf(matched);
}

// The numbers of the first argument's range where every (range, criterion) pair after it holds, as AVERAGEIFS,
// MAXIFS and MINIFS take them: the ranges of one shape.
std::optional<Variant> MatchedWhereAll(Arguments& args, Matched& matched) {
    const Operand& values = args[0];
    if (!IsRange(values)) return ErrorOf(cell_error::kValue);
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 1, pairs)) return *error;
    if (ShapeOf(values) != ShapeOf(pairs.front().range)) return ErrorOf(cell_error::kValue);
    return SumWhere(args, pairs, values, matched);
}

Operand AverageIfs(Arguments& args) {
    Matched matched;
    if (auto error = MatchedWhereAll(args, matched)) return *error;
    return AverageOf(matched);
}

Operand Median(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kNum);
    const size_t middle = numbers.size() / 2;
    std::nth_element(numbers.begin(), numbers.begin() + long(middle), numbers.end());
    const double upper = numbers[middle];
    if (numbers.size() % 2) return upper;
    const double lower = *std::max_element(numbers.begin(), numbers.begin() + long(middle));
    return NumberResult((lower + upper) / 2);
}

// The variance of the numbers, of a sample (divided by n - 1) or of the whole population (by n).
template <bool Sample, bool Root>
Operand Spread(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    const size_t needed = Sample ? 2 : 1;
    if (numbers.size() < needed) return ErrorOf(cell_error::kDiv0);
    AreaSummary sum;
    for (double number : numbers) sum.AddNumber(number);
    const double mean = sum.Sum() / double(numbers.size());
    AreaSummary squares;
    for (double number : numbers) squares.AddNumber((number - mean) * (number - mean));
    const double variance = squares.Sum() / double(numbers.size() - (Sample ? 1 : 0));
    return NumberResult(Root ? std::sqrt(variance) : variance);
}

template <bool Largest>
Operand Kth(Arguments& args) {
    const NumberOrError given = args.Number(1);
    if (given.error) return ErrorOf(given.error);
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 0, numbers)) return *error;
    const double k = ApproxFloor(given.value);
    if (k < 1 || k > double(numbers.size())) return ErrorOf(cell_error::kNum);
    const auto at = static_cast<long>(k) - 1;
    if (Largest)
        std::nth_element(numbers.begin(), numbers.begin() + at, numbers.end(), std::greater<>());
    else
        std::nth_element(numbers.begin(), numbers.begin() + at, numbers.end());
    return numbers[size_t(at)];
}

// RANK(number, ref, order): 1 for the greatest (order 0) or the least (another order); ties share a rank.
Operand Rank(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (std::holds_alternative<Variant>(args[1])) return ErrorOf(cell_error::kValue);
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 1, numbers)) return *error;
    const NumberOrError order = args.Number(2);
    if (order.error) return ErrorOf(order.error);
    int64_t before = 0;
    bool found = false;
    for (double other : numbers) {
        const int compared = CompareNumbers(other, number);
        found = found || compared == 0;
        if (order.value == 0 ? compared > 0 : compared < 0) ++before;
    }
    if (!found) return ErrorOf(cell_error::kNA);
    return double(before + 1);
}

// MAXIFS and MINIFS(values, range, criterion, ...): the greatest or least number where the criteria hold;
// 0 where none does.
template <bool Greatest>
Operand ExtremeIfs(Arguments& args) {
    Matched matched;
    if (auto error = MatchedWhereAll(args, matched)) return *error;
    if (matched.summary.firstError) return ErrorOf(matched.summary.firstError);
    if (matched.summary.numbers == 0) return 0.0;
    return Greatest ? matched.summary.max : matched.summary.min;
}

// The values as the functions ending in A take them: in areas and arrays a text counts as 0, a truth value
// as 0 or 1; given directly, what reads as a number counts and other texts are #VALUE!.
std::optional<Variant> CollectValuesA(Arguments& args, std::vector<double>& numbers) {
    return args.ForEachOfAll([&](const Variant& value, Source source) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        if (value.Type() == VarType::Double) {
            numbers.push_back(value.DoubleValue());
        } else if (value.Type() == VarType::Boolean) {
            numbers.push_back(value.BoolValue() ? 1 : 0);
        } else if (value.IsString()) {
            if (source != Source::Direct) {
                numbers.push_back(0);
                return std::nullopt;
            }
            const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
            if (number.error) return ErrorOf(number.error);
            numbers.push_back(number.value);
        } else if (source == Source::Direct && value.IsEmpty()) {
            numbers.push_back(0);
        }
        return std::nullopt;
    });
}

template <bool Greatest>
Operand ExtremeA(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectValuesA(args, numbers)) return *error;
    if (numbers.empty()) return 0.0;
    return Greatest ? *std::max_element(numbers.begin(), numbers.end())
                    : *std::min_element(numbers.begin(), numbers.end());
}

Operand AverageA(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectValuesA(args, numbers)) return *error;
    const auto mean = MeanOf(numbers);
    return mean ? NumberResult(*mean) : ErrorOf(cell_error::kDiv0);
}

template <bool Sample, bool Root>
Operand SpreadA(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectValuesA(args, numbers)) return *error;
    const auto variance = VarianceOf(numbers, Sample);
    if (!variance) return ErrorOf(cell_error::kDiv0);
    return NumberResult(Root ? std::sqrt(*variance) : *variance);
}

Operand Mode(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kValue);
    const auto mode = ModeOf(numbers);
    return mode ? Variant(*mode) : ErrorOf(cell_error::kNA);
}

Operand GeoMean(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kNum);
    double logs = 0;
    for (double number : numbers) {
        if (number <= 0) return ErrorOf(cell_error::kNum);
        logs += std::log(number);
    }
    return NumberResult(std::exp(logs / double(numbers.size())));
}

Operand HarMean(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kNum);
    double inverses = 0;
    for (double number : numbers) {
        if (number <= 0) return ErrorOf(cell_error::kNum);
        inverses += 1 / number;
    }
    return NumberResult(double(numbers.size()) / inverses);
}

Operand AveDev(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    const auto mean = MeanOf(numbers);
    if (!mean) return ErrorOf(cell_error::kNum);
    AreaSummary total;
    for (double number : numbers) total.AddNumber(std::fabs(number - *mean));
    return NumberResult(total.Sum() / double(numbers.size()));
}

Operand DevSq(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kNum);
    return NumberResult(DeviationSquares(numbers));
}

// SKEW (of a sample), SKEW.P (of the population) and KURT: the third and fourth standardized moments.
enum class Moment { Skew, SkewPopulation, Kurtosis };

template <Moment Kind>
Operand Moments(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    const double n = double(numbers.size());
    const size_t needed = Kind == Moment::Kurtosis ? 4 : Kind == Moment::Skew ? 3 : 1;
    if (numbers.size() < needed) return ErrorOf(cell_error::kDiv0);
    const double mean = *MeanOf(numbers);
    const auto variance = VarianceOf(numbers, Kind != Moment::SkewPopulation);
    if (!variance || *variance == 0) return ErrorOf(cell_error::kDiv0);
    const double deviation = std::sqrt(*variance);
    double third = 0, fourth = 0;
    for (double number : numbers) {
        const double z = (number - mean) / deviation;
        third += z * z * z;
        fourth += z * z * z * z;
    }
    switch (Kind) {
        case Moment::Skew: return NumberResult(n / ((n - 1) * (n - 2)) * third);
        case Moment::SkewPopulation: return NumberResult(third / n);
        case Moment::Kurtosis:
            return NumberResult(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * fourth -
                                3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
    }
    return 0.0;
}

// PERCENTILE and QUARTILE, inclusive or exclusive: the numbers of the first argument at the fraction (or
// quarter) of the second.
template <bool Inclusive, bool Quarters>
Operand Percentile(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 0, numbers)) return *error;
    double p = 0;
    if (auto error = args.Read(Skip{}, p)) return *error;
    if (Quarters) {
        p = Whole(p);
        if (Inclusive ? (p < 0 || p > 4) : (p <= 0 || p >= 4)) return ErrorOf(cell_error::kNum);
        p /= 4;
    }
    if (numbers.empty()) return ErrorOf(cell_error::kNum);
    const auto result = PercentileOf(std::move(numbers), p, Inclusive);
    return result ? NumberResult(*result) : ErrorOf(cell_error::kNum);
}

// PERCENTRANK(array, x, significance): where x lies among the numbers, as a fraction cut (not rounded) to
// that many digits; between two numbers it is interpolated.
template <bool Inclusive>
Operand PercentRank(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 0, numbers)) return *error;
    double x = 0, digits = 3;
    if (auto error = args.Read(Skip{}, x, Optional(digits, 3.0))) return *error;
    digits = Whole(digits);
    if (numbers.empty() || digits < 1) return ErrorOf(cell_error::kNum);
    std::sort(numbers.begin(), numbers.end());
    const double n = double(numbers.size());
    if (x < numbers.front() || x > numbers.back()) return ErrorOf(cell_error::kNA);
    const auto rankOf = [&](size_t below) { return Inclusive ? double(below) / (n - 1) : double(below + 1) / (n + 1); };
    double rank = 0;
    if (numbers.size() == 1) {
        rank = Inclusive ? 1 : 0.5;
    } else {
        const auto lower = std::lower_bound(numbers.begin(), numbers.end(), x);
        const size_t at = size_t(lower - numbers.begin());
        if (*lower == x) {
            rank = rankOf(at);
        } else {
            const double before = numbers[at - 1], after = numbers[at];
            rank = rankOf(at - 1) + (x - before) / (after - before) * (rankOf(at) - rankOf(at - 1));
        }
    }
    const double scale = std::pow(10, digits);
    return NumberResult(std::floor(Significant(rank * scale)) / scale);
}

// RANK.AVG: ties share the mean of the ranks they take.
Operand RankAverage(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (std::holds_alternative<Variant>(args[1])) return ErrorOf(cell_error::kValue);
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 1, numbers)) return *error;
    const NumberOrError order = args.Number(2);
    if (order.error) return ErrorOf(order.error);
    int64_t before = 0, equal = 0;
    for (double other : numbers) {
        if (other == number)
            ++equal;
        else if (order.value == 0 ? other > number : other < number)
            ++before;
    }
    if (equal == 0) return ErrorOf(cell_error::kNA);
    return double(before) + (double(equal) + 1) / 2;
}

// The pairs of two arrays of one count where both hold numbers, for the functions of two variables.
std::optional<Variant> Pairs(Arguments& args, std::vector<double>& xs, std::vector<double>& ys, size_t xAt,
                             size_t yAt) {
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t at : {xAt, yAt})
        if (const auto* value = std::get_if<Variant>(&args[at]); value && value->Type() == VarType::Error)
            return *value;
    const Matrix x = evaluator.ToMatrix(args[xAt]), y = evaluator.ToMatrix(args[yAt]);
    const int64_t count = int64_t(x->Rows()) * x->Columns();
    if (count != int64_t(y->Rows()) * y->Columns()) return ErrorOf(cell_error::kNA);
    evaluator.Charge(uint64_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const Variant& a = x->At(int32_t(i / x->Columns()), int32_t(i % x->Columns()));
        const Variant& b = y->At(int32_t(i / y->Columns()), int32_t(i % y->Columns()));
        if (a.Type() == VarType::Error) return a;
        if (b.Type() == VarType::Error) return b;
        if (a.Type() != VarType::Double || b.Type() != VarType::Double) continue;
        xs.push_back(a.DoubleValue());
        ys.push_back(b.DoubleValue());
    }
    return std::nullopt;
}

enum class TwoVariables { Correl, CovarianceP, CovarianceS, Slope, Intercept, Rsq, Steyx };

// The functions of paired values; the first argument holds the ys where the pair is a regression's (SLOPE,
// INTERCEPT, RSQ, STEYX), the xs for the others.
template <TwoVariables Kind>
Operand Paired(Arguments& args) {
    std::vector<double> xs, ys;
    const bool regression = Kind == TwoVariables::Slope || Kind == TwoVariables::Intercept ||
                            Kind == TwoVariables::Rsq || Kind == TwoVariables::Steyx;
    if (auto error = regression ? Pairs(args, xs, ys, 1, 0) : Pairs(args, xs, ys, 0, 1)) return *error;
    const double n = double(xs.size());
    if (xs.empty() || (Kind == TwoVariables::CovarianceS && xs.size() < 2) ||
        (Kind == TwoVariables::Steyx && xs.size() < 3))
        return ErrorOf(cell_error::kDiv0);
    const double meanX = *MeanOf(xs), meanY = *MeanOf(ys);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - meanX) * (ys[i] - meanY);
        sxx += (xs[i] - meanX) * (xs[i] - meanX);
        syy += (ys[i] - meanY) * (ys[i] - meanY);
    }
    switch (Kind) {
        case TwoVariables::CovarianceP: return NumberResult(sxy / n);
        case TwoVariables::CovarianceS: return NumberResult(sxy / (n - 1));
        case TwoVariables::Correl:
            if (sxx == 0 || syy == 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(sxy / std::sqrt(sxx * syy));
        case TwoVariables::Rsq:
            if (sxx == 0 || syy == 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(sxy * sxy / (sxx * syy));
        case TwoVariables::Slope:
            if (sxx == 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(sxy / sxx);
        case TwoVariables::Intercept:
            if (sxx == 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(meanY - sxy / sxx * meanX);
        case TwoVariables::Steyx:
            if (sxx == 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(std::sqrt(std::max(0.0, (syy - sxy * sxy / sxx) / (n - 2))));
    }
    return 0.0;
}

// FORECAST(x, known ys, known xs): the y of the least-squares line at x.
Operand Forecast(Arguments& args) {
    double x = 0;
    if (auto error = args.Read(x)) return *error;
    std::vector<double> xs, ys;
    if (auto error = Pairs(args, xs, ys, 2, 1)) return *error;
    if (xs.empty()) return ErrorOf(cell_error::kDiv0);
    const double meanX = *MeanOf(xs), meanY = *MeanOf(ys);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - meanX) * (ys[i] - meanY);
        sxx += (xs[i] - meanX) * (xs[i] - meanX);
    }
    if (sxx == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(meanY + sxy / sxx * (x - meanX));
}

// TRIMMEAN(array, fraction): the mean without the fraction of numbers at the ends, an even count of them
// rounded down, half from each end.
Operand TrimMean(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectAreaNumbers(args, 0, numbers)) return *error;
    double fraction = 0;
    if (auto error = args.Read(Skip{}, fraction)) return *error;
    if (fraction < 0 || fraction >= 1 || numbers.empty()) return ErrorOf(cell_error::kNum);
    std::sort(numbers.begin(), numbers.end());
    const size_t cut = size_t(std::floor(double(numbers.size()) * fraction / 2));
    const std::vector<double> kept(numbers.begin() + long(cut), numbers.end() - long(cut));
    return NumberResult(*MeanOf(kept));
}

template <bool Repeats>
Operand Permut(Arguments& args) {
    double n = 0, k = 0;
    if (auto error = args.Read(n, k)) return *error;
    n = Whole(n);
    k = Whole(k);
    if (n < 0 || k < 0 || (!Repeats && k > n)) return ErrorOf(cell_error::kNum);
    if (Repeats) return NumberResult(std::pow(n, k));
    double result = 1;
    for (double i = 0; i < k && std::isfinite(result); ++i) result *= n - i;
    return NumberResult(result);
}

// A column of numbers as an array of one column.
Operand Column(FormulaEvaluator& evaluator, const std::vector<Variant>& values) {
    auto result = evaluator.NewMatrix(int32_t(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) result->At(int32_t(i), 0) = values[i];
    return Matrix(std::move(result));
}

// FREQUENCY(data, bins): how many numbers fall at or below each bin and above the one before, bins in
// their order; one more count for the numbers above every bin.
Operand Frequency(Arguments& args) {
    std::vector<double> data, bins;
    if (auto error = CollectAreaNumbers(args, 0, data)) return *error;
    if (auto error = CollectAreaNumbers(args, 1, bins)) return *error;
    std::vector<size_t> order(bins.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bins[a] < bins[b]; });
    std::vector<double> counts(bins.size() + 1, 0);
    args.Evaluator().Charge(data.size() * (bins.size() + 1));
    for (double number : data) {
        size_t slot = bins.size();
        for (size_t i : order)
            if (number <= bins[i]) {
                slot = i;
                break;
            }
        ++counts[slot];
    }
    std::vector<Variant> column;
    for (double count : counts) column.emplace_back(count);
    return Column(args.Evaluator(), column);
}

// MODE.MULT: every number that comes most often, in the order they first come; #N/A when none repeats.
Operand ModeMulti(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return ErrorOf(cell_error::kValue);
    std::map<double, size_t> counts;
    for (double number : numbers) ++counts[number];
    size_t best = 1;
    for (const auto& [number, count] : counts) best = std::max(best, count);
    if (best == 1) return ErrorOf(cell_error::kNA);
    std::vector<Variant> modes;
    for (double number : numbers)
        if (counts[number] == best) {
            modes.emplace_back(number);
            counts[number] = 0;
        }
    return Column(args.Evaluator(), modes);
}

// The least-squares fit of the ys over one or more variables (the xs; 1, 2, 3, ... where they are left
// out), on the logarithms of the ys for the exponential curves of GROWTH and LOGEST, through the origin when
// the constant is FALSE. Ys in a column take each column of the xs as a variable, ys in a row each row.
struct Fit {
    int32_t n = 0, k = 0;  // observations and variables
    bool byColumns = true, constant = true;
    std::vector<double> ys, xs;        // xs: observation by observation, k each
    std::vector<double> coefficients;  // the k variables', then the constant
    std::vector<double> inverse;       // of the normal equations' matrix, for the standard errors
    [[nodiscard]] int32_t Terms() const { return k + (constant ? 1 : 0); }
    [[nodiscard]] double Fitted(const double* x) const {
        double y = constant ? coefficients[size_t(k)] : 0;
        for (int32_t j = 0; j < k; ++j) y += coefficients[size_t(j)] * x[j];
        return y;
    }
};

// Every element of an array argument as a number; #VALUE! for any other.
std::optional<Variant> NumbersOf(Arguments& args, size_t index, Matrix& matrix) {
    const Operand& operand = args[index];
    if (const auto* value = std::get_if<Variant>(&operand); value && value->Type() == VarType::Error) return *value;
    matrix = args.Evaluator().ToMatrix(operand);
    if (int64_t(matrix->Rows()) * matrix->Columns() > 1000000) return ErrorOf(cell_error::kValue);
    for (int32_t row = 0; row < matrix->Rows(); ++row)
        for (int32_t column = 0; column < matrix->Columns(); ++column) {
            const Variant& value = matrix->At(row, column);
            if (value.Type() == VarType::Error) return value;
            if (value.Type() != VarType::Double) return ErrorOf(cell_error::kValue);
        }
    return std::nullopt;
}

std::optional<Variant> FitLeastSquares(Arguments& args, bool logarithmic, bool constant, Fit& fit) {
    Matrix ys;
    if (auto error = NumbersOf(args, 0, ys)) return error;
    fit.constant = constant;
    fit.byColumns = ys->Columns() == 1;
    fit.n = ys->Rows() * ys->Columns();
    for (int32_t row = 0; row < ys->Rows(); ++row)
        for (int32_t column = 0; column < ys->Columns(); ++column) fit.ys.push_back(ys->At(row, column).DoubleValue());
    if (args.Has(1)) {
        Matrix xs;
        if (auto error = NumbersOf(args, 1, xs)) return error;
        if (xs->Rows() * int64_t(xs->Columns()) == fit.n && (xs->Rows() == 1 || xs->Columns() == 1)) {
            fit.k = 1;
            for (int32_t row = 0; row < xs->Rows(); ++row)
                for (int32_t column = 0; column < xs->Columns(); ++column)
                    fit.xs.push_back(xs->At(row, column).DoubleValue());
        } else if (ys->Columns() == 1 && xs->Rows() == fit.n) {
            fit.k = xs->Columns();
            for (int32_t row = 0; row < fit.n; ++row)
                for (int32_t column = 0; column < fit.k; ++column) fit.xs.push_back(xs->At(row, column).DoubleValue());
        } else if (ys->Rows() == 1 && xs->Columns() == fit.n) {
            fit.k = xs->Rows();
            for (int32_t column = 0; column < fit.n; ++column)
                for (int32_t row = 0; row < fit.k; ++row) fit.xs.push_back(xs->At(row, column).DoubleValue());
        } else {
            return ErrorOf(cell_error::kRef);
        }
    } else {
        fit.k = 1;
        for (int32_t i = 0; i < fit.n; ++i) fit.xs.push_back(double(i + 1));
    }
    if (logarithmic)
        for (double& y : fit.ys) {
            if (y <= 0) return ErrorOf(cell_error::kNum);
            y = std::log(y);
        }
    const int32_t p = fit.Terms();
    if (fit.n < 1 || p < 1) return ErrorOf(cell_error::kValue);
    args.Evaluator().Charge(uint64_t(fit.n) * uint64_t(p) * uint64_t(p) + uint64_t(p) * uint64_t(p) * uint64_t(p));
    // The normal equations (A'A) b = A'y, A the variables of each observation and 1 for the constant, solved
    // by Gauss-Jordan elimination that also inverts A'A.
    const auto term = [&](int32_t i, int32_t j) {
        return j < fit.k ? fit.xs[size_t(i) * size_t(fit.k) + size_t(j)] : 1.0;
    };
    std::vector<double> m(size_t(p) * size_t(p)), inverse(size_t(p) * size_t(p));
    std::vector<double> v(static_cast<size_t>(p));
    for (int32_t i = 0; i < fit.n; ++i)
        for (int32_t r = 0; r < p; ++r) {
            v[size_t(r)] += term(i, r) * fit.ys[size_t(i)];
            for (int32_t c = 0; c < p; ++c) m[size_t(r) * size_t(p) + size_t(c)] += term(i, r) * term(i, c);
        }
    for (int32_t i = 0; i < p; ++i) inverse[size_t(i) * size_t(p) + size_t(i)] = 1;
    const auto at = [p](std::vector<double>& a, int32_t r, int32_t c) -> double& {
        return a[size_t(r) * size_t(p) + size_t(c)];
    };
    double largest = 0;
    for (double value : m) largest = std::max(largest, std::fabs(value));
    for (int32_t column = 0; column < p; ++column) {
        int32_t pivot = column;
        for (int32_t row = column + 1; row < p; ++row)
            if (std::fabs(at(m, row, column)) > std::fabs(at(m, pivot, column))) pivot = row;
        // Variables that depend on each other leave no single fit.
        if (std::fabs(at(m, pivot, column)) <= 1e-13 * largest) return ErrorOf(cell_error::kValue);
        for (int32_t c = 0; c < p; ++c) {
            std::swap(at(m, pivot, c), at(m, column, c));
            std::swap(at(inverse, pivot, c), at(inverse, column, c));
        }
        std::swap(v[size_t(pivot)], v[size_t(column)]);
        const double head = at(m, column, column);
        for (int32_t c = 0; c < p; ++c) {
            at(m, column, c) /= head;
            at(inverse, column, c) /= head;
        }
        v[size_t(column)] /= head;
        for (int32_t row = 0; row < p; ++row) {
            if (row == column) continue;
            const double factor = at(m, row, column);
            if (factor == 0) continue;
            for (int32_t c = 0; c < p; ++c) {
                at(m, row, c) -= factor * at(m, column, c);
                at(inverse, row, c) -= factor * at(inverse, column, c);
            }
            v[size_t(row)] -= factor * v[size_t(column)];
        }
    }
    fit.coefficients = v;
    if (!constant) fit.coefficients.push_back(0);
    fit.inverse = std::move(inverse);
    return std::nullopt;
}

// TREND and GROWTH(known ys, known xs, new xs, constant): the fitted values at the new xs (the known ones
// where left out), in the shape of the new xs for one variable, else one for each observation.
template <bool Logarithmic>
Operand Trend(Arguments& args) {
    bool constant = true;
    if (args.Has(3))
        if (auto error = args.Read(Skip{}, Skip{}, Skip{}, constant)) return *error;
    Fit fit;
    if (auto error = FitLeastSquares(args, Logarithmic, constant, fit)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const auto value = [&](const double* x) {
        const double y = fit.Fitted(x);
        return NumberResult(Logarithmic ? std::exp(y) : y);
    };
    if (!args.Has(2)) {
        auto result = evaluator.NewMatrix(fit.byColumns ? fit.n : 1, fit.byColumns ? 1 : fit.n);
        for (int32_t i = 0; i < fit.n; ++i)
            (fit.byColumns ? result->At(i, 0) : result->At(0, i)) = value(&fit.xs[size_t(i) * size_t(fit.k)]);
        return Matrix(std::move(result));
    }
    Matrix at;
    if (auto error = NumbersOf(args, 2, at)) return *error;
    if (fit.k == 1) {
        auto result = evaluator.NewMatrix(at->Rows(), at->Columns());
        for (int32_t row = 0; row < at->Rows(); ++row)
            for (int32_t column = 0; column < at->Columns(); ++column) {
                const double x = at->At(row, column).DoubleValue();
                result->At(row, column) = value(&x);
            }
        return Matrix(std::move(result));
    }
    if ((fit.byColumns ? at->Columns() : at->Rows()) != fit.k) return ErrorOf(cell_error::kRef);
    const int32_t count = fit.byColumns ? at->Rows() : at->Columns();
    auto result = evaluator.NewMatrix(fit.byColumns ? count : 1, fit.byColumns ? 1 : count);
    std::vector<double> x(size_t(fit.k));
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = 0; j < fit.k; ++j) x[size_t(j)] = (fit.byColumns ? at->At(i, j) : at->At(j, i)).DoubleValue();
        (fit.byColumns ? result->At(i, 0) : result->At(0, i)) = value(x.data());
    }
    return Matrix(std::move(result));
}

// LINEST and LOGEST(known ys, known xs, constant, statistics): the coefficients of the last variable to the
// first, then the constant (for LOGEST the bases m of y = b*m1^x1*m2^x2...), in a row; with statistics four
// rows more: their standard errors, r squared and the standard error of y, F and the degrees of freedom, the
// regression's and the residual sums of squares. The cells beyond those are #N/A.
template <bool Logarithmic>
Operand LinEst(Arguments& args) {
    bool constant = true, statistics = false;
    if (auto error = args.Read(Skip{}, Skip{}, Optional(constant, true), Optional(statistics, false))) return *error;
    if (!args.Has(2)) constant = true;
    if (!args.Has(3)) statistics = false;
    Fit fit;
    if (auto error = FitLeastSquares(args, Logarithmic, constant, fit)) return *error;
    FormulaEvaluator& evaluator = args.Evaluator();
    const int32_t columns = fit.k + 1;
    auto result = evaluator.NewMatrix(statistics ? 5 : 1, columns);
    const auto shown = [&](double coefficient) {
        return NumberResult(Logarithmic ? std::exp(coefficient) : coefficient);
    };
    for (int32_t j = 0; j < fit.k; ++j) result->At(0, fit.k - 1 - j) = shown(fit.coefficients[size_t(j)]);
    result->At(0, fit.k) = shown(fit.coefficients[size_t(fit.k)]);
    if (statistics) {
        const Variant notAvailable = ErrorOf(cell_error::kNA);
        for (int32_t row = 2; row < 5; ++row)
            for (int32_t column = 2; column < columns; ++column) result->At(row, column) = notAvailable;
        const double degrees = double(fit.n - fit.Terms());
        const double meanY = constant ? *MeanOf(fit.ys) : 0;
        double residual = 0, total = 0;
        for (int32_t i = 0; i < fit.n; ++i) {
            const double y = fit.ys[size_t(i)];
            const double e = y - fit.Fitted(&fit.xs[size_t(i) * size_t(fit.k)]);
            residual += e * e;
            total += (y - meanY) * (y - meanY);
        }
        const double regression = total - residual;
        const Variant num = ErrorOf(cell_error::kNum);
        const double errorY = degrees > 0 ? std::sqrt(residual / degrees) : 0;
        const int32_t p = fit.Terms();
        for (int32_t j = 0; j < p; ++j) {
            const double spread = fit.inverse[size_t(j) * size_t(p) + size_t(j)];
            const int32_t column = j < fit.k ? fit.k - 1 - j : fit.k;
            result->At(1, column) = degrees > 0 ? NumberResult(errorY * std::sqrt(spread)) : num;
        }
        if (!constant) result->At(1, fit.k) = notAvailable;
        result->At(2, 0) = total == 0 ? num : NumberResult(regression / total);
        result->At(2, 1) = degrees > 0 ? NumberResult(errorY) : num;
        result->At(3, 0) =
            residual == 0 || degrees <= 0 ? num : NumberResult(regression / fit.k / (residual / degrees));
        result->At(3, 1) = degrees;
        result->At(4, 0) = NumberResult(regression);
        result->At(4, 1) = NumberResult(residual);
    }
    return Matrix(std::move(result));
}

constexpr FunctionSpec kStatistics[] = {
    {"COUNT", Count, 0, kAnyCount},
    {"COUNTA", CountA, 0, kAnyCount},
    {"COUNTBLANK", CountBlank, 1, 1},
    {"COUNTIF", CountIf, 2, 2, kElementwise, 1u},
    {"COUNTIFS", CountIfs, 2, kAnyCount},
    {"AVERAGE", Average, 1, kAnyCount},
    {"AVERAGEIF", AverageIf, 2, 3, kElementwise, 1u | 4u},
    {"AVERAGEIFS", AverageIfs, 3, kAnyCount},
    {"MIN", Extreme<false>, 0, kAnyCount},
    {"MAX", Extreme<true>, 0, kAnyCount},
    {"MEDIAN", Median, 1, kAnyCount},
    {"STDEV", Spread<true, true>, 1, kAnyCount},
    {"STDEVP", Spread<false, true>, 1, kAnyCount},
    {"VAR", Spread<true, false>, 1, kAnyCount},
    {"VARP", Spread<false, false>, 1, kAnyCount},
    {"LARGE", Kth<true>, 2, 2, kElementwise, 1u},
    {"SMALL", Kth<false>, 2, 2, kElementwise, 1u},
    {"RANK", Rank, 2, 3, kElementwise, 2u},
    {"RANK.EQ", Rank, 2, 3, kElementwise | kNewer, 2u},
    {"RANK.AVG", RankAverage, 2, 3, kElementwise | kNewer, 2u},
    {"STDEV.S", Spread<true, true>, 1, kAnyCount, kNewer},
    {"STDEV.P", Spread<false, true>, 1, kAnyCount, kNewer},
    {"VAR.S", Spread<true, false>, 1, kAnyCount, kNewer},
    {"VAR.P", Spread<false, false>, 1, kAnyCount, kNewer},
    {"STDEVA", SpreadA<true, true>, 1, kAnyCount},
    {"STDEVPA", SpreadA<false, true>, 1, kAnyCount},
    {"VARA", SpreadA<true, false>, 1, kAnyCount},
    {"VARPA", SpreadA<false, false>, 1, kAnyCount},
    {"AVERAGEA", AverageA, 1, kAnyCount},
    {"MAXA", ExtremeA<true>, 1, kAnyCount},
    {"MINA", ExtremeA<false>, 1, kAnyCount},
    {"MAXIFS", ExtremeIfs<true>, 3, kAnyCount, kNewer},
    {"MINIFS", ExtremeIfs<false>, 3, kAnyCount, kNewer},
    {"MODE", Mode, 1, kAnyCount},
    {"MODE.SNGL", Mode, 1, kAnyCount, kNewer},
    {"GEOMEAN", GeoMean, 1, kAnyCount},
    {"HARMEAN", HarMean, 1, kAnyCount},
    {"AVEDEV", AveDev, 1, kAnyCount},
    {"DEVSQ", DevSq, 1, kAnyCount},
    {"SKEW", Moments<Moment::Skew>, 1, kAnyCount},
    {"SKEW.P", Moments<Moment::SkewPopulation>, 1, kAnyCount, kNewer},
    {"KURT", Moments<Moment::Kurtosis>, 1, kAnyCount},
    {"PERCENTILE", Percentile<true, false>, 2, 2},
    {"PERCENTILE.INC", Percentile<true, false>, 2, 2, kNewer},
    {"PERCENTILE.EXC", Percentile<false, false>, 2, 2, kNewer},
    {"QUARTILE", Percentile<true, true>, 2, 2},
    {"QUARTILE.INC", Percentile<true, true>, 2, 2, kNewer},
    {"QUARTILE.EXC", Percentile<false, true>, 2, 2, kNewer},
    {"PERCENTRANK", PercentRank<true>, 2, 3},
    {"PERCENTRANK.INC", PercentRank<true>, 2, 3, kNewer},
    {"PERCENTRANK.EXC", PercentRank<false>, 2, 3, kNewer},
    {"CORREL", Paired<TwoVariables::Correl>, 2, 2},
    {"PEARSON", Paired<TwoVariables::Correl>, 2, 2},
    {"COVAR", Paired<TwoVariables::CovarianceP>, 2, 2},
    {"COVARIANCE.P", Paired<TwoVariables::CovarianceP>, 2, 2, kNewer},
    {"COVARIANCE.S", Paired<TwoVariables::CovarianceS>, 2, 2, kNewer},
    {"SLOPE", Paired<TwoVariables::Slope>, 2, 2},
    {"INTERCEPT", Paired<TwoVariables::Intercept>, 2, 2},
    {"RSQ", Paired<TwoVariables::Rsq>, 2, 2},
    {"STEYX", Paired<TwoVariables::Steyx>, 2, 2},
    {"FORECAST", Forecast, 3, 3},
    {"FORECAST.LINEAR", Forecast, 3, 3, kNewer},
    {"TRIMMEAN", TrimMean, 2, 2},
    {"PERMUT", Permut<false>, 2, 2, kElementwise},
    {"PERMUTATIONA", Permut<true>, 2, 2, kElementwise | kNewer},
    {"FREQUENCY", Frequency, 2, 2},
    {"MODE.MULT", ModeMulti, 1, kAnyCount, kNewer},
    {"TREND", Trend<false>, 1, 4},
    {"GROWTH", Trend<true>, 1, 4},
    {"LINEST", LinEst<false>, 1, 4},
    {"LOGEST", LinEst<true>, 1, 4},
};

}  // namespace

std::span<const FunctionSpec> StatisticsFunctions() { return kStatistics; }

}  // namespace torvane::suite
