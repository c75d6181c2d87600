// The statistics of a list of numbers that several families share: SUBTOTAL and AGGREGATE in the math
// family answer with the same averages, spreads, medians and percentiles as the statistics functions.
#pragma once

#include <optional>
#include <vector>

namespace torvane::suite {

[[nodiscard]] double SumOf(const std::vector<double>& numbers);
// Empty when there are no numbers.
[[nodiscard]] std::optional<double> MeanOf(const std::vector<double>& numbers);
// Of a sample (divided by n - 1; empty below two numbers) or of a population (by n; empty for none).
[[nodiscard]] std::optional<double> VarianceOf(const std::vector<double>& numbers, bool sample);
// The sum of squared deviations from the mean.
[[nodiscard]] double DeviationSquares(const std::vector<double>& numbers);
[[nodiscard]] std::optional<double> MedianOf(std::vector<double> numbers);
// The value that comes most often, the first of those among ties; empty when none comes twice.
[[nodiscard]] std::optional<double> ModeOf(const std::vector<double>& numbers);
// The k-th (from 1) largest or smallest; empty beyond the numbers.
[[nodiscard]] std::optional<double> KthOf(std::vector<double> numbers, double k, bool largest);
// The p-th percentile, 0 <= p <= 1, between the values as the inclusive method places them (PERCENTILE.INC)
// or the exclusive one (PERCENTILE.EXC); empty outside the method's range.
[[nodiscard]] std::optional<double> PercentileOf(std::vector<double> numbers, double p, bool inclusive);

}  // namespace torvane::suite
