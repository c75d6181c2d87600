// Counting and statistics: counts (also with criteria), averages, the least and greatest, the median,
// variance and standard deviation, the k-th largest and smallest, and ranks.
#include <algorithm>
#include <cmath>

#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"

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

Operand AverageIfs(Arguments& args) {
    const Operand& values = args[0];
    if (!IsRange(values)) return ErrorOf(cell_error::kValue);
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 1, pairs)) return *error;
    if (ShapeOf(values) != ShapeOf(pairs.front().range)) return ErrorOf(cell_error::kValue);
    Matched matched;
    if (auto error = SumWhere(args, pairs, values, matched)) return *error;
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
        found = found || other == number;
        if (order.value == 0 ? other > number : other < number) ++before;
    }
    if (!found) return ErrorOf(cell_error::kNA);
    return double(before + 1);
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
};

}  // namespace

std::span<const FunctionSpec> StatisticsFunctions() { return kStatistics; }

}  // namespace torvane::suite
