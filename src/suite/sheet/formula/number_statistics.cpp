#include "suite/sheet/formula/number_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "suite/sheet/formula/formula_evaluator.h"

namespace torvane::suite {

double SumOf(const std::vector<double>& numbers) {
    AreaSummary sum;
    for (double number : numbers) sum.AddNumber(number);
    return sum.Sum();
}

std::optional<double> MeanOf(const std::vector<double>& numbers) {
    if (numbers.empty()) return std::nullopt;
    return SumOf(numbers) / double(numbers.size());
}

double DeviationSquares(const std::vector<double>& numbers) {
    const auto mean = MeanOf(numbers);
    if (!mean) return 0;
    AreaSummary squares;
    for (double number : numbers) squares.AddNumber((number - *mean) * (number - *mean));
    return squares.Sum();
}

std::optional<double> VarianceOf(const std::vector<double>& numbers, bool sample) {
    if (numbers.size() < (sample ? 2u : 1u)) return std::nullopt;
    return DeviationSquares(numbers) / double(numbers.size() - (sample ? 1 : 0));
}

std::optional<double> MedianOf(std::vector<double> numbers) {
    if (numbers.empty()) return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    const size_t middle = numbers.size() / 2;
    if (numbers.size() % 2) return numbers[middle];
    return (numbers[middle - 1] + numbers[middle]) / 2;
}

std::optional<double> ModeOf(const std::vector<double>& numbers) {
    std::map<double, size_t> counts;
    for (double number : numbers) ++counts[number];
    size_t best = 1;
    std::optional<double> mode;
    for (double number : numbers)
        if (counts[number] > best) best = counts[number], mode = number;
    return mode;
}

std::optional<double> KthOf(std::vector<double> numbers, double k, bool largest) {
    k = std::floor(k);
    if (k < 1 || k > double(numbers.size())) return std::nullopt;
    const auto at = static_cast<long>(k) - 1;
    if (largest)
        std::nth_element(numbers.begin(), numbers.begin() + at, numbers.end(), std::greater<>());
    else
        std::nth_element(numbers.begin(), numbers.begin() + at, numbers.end());
    return numbers[size_t(at)];
}

std::optional<double> PercentileOf(std::vector<double> numbers, double p, bool inclusive) {
    const double n = double(numbers.size());
    if (numbers.empty() || p < 0 || p > 1) return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    double rank = 0;  // from 0
    if (inclusive) {
        rank = p * (n - 1);
    } else {
        rank = p * (n + 1) - 1;
        if (rank < 0 || rank > n - 1) return std::nullopt;
    }
    const double lower = std::floor(rank);
    const size_t at = size_t(lower);
    if (at + 1 >= numbers.size()) return numbers[at];
    return numbers[at] + (rank - lower) * (numbers[at + 1] - numbers[at]);
}

}  // namespace torvane::suite
