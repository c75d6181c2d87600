#include "suite/sheet/formula/function_support.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace torvane::suite {

std::optional<Variant> CollectNumbers(Arguments& args, std::vector<double>& numbers, size_t first, size_t last) {
    for (size_t index = first; index < args.Count() && index < last; ++index) {
        auto error = args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
            if (value.Type() == VarType::Error) return value;
            if (source != Source::Direct) {
                if (value.Type() == VarType::Double) numbers.push_back(value.DoubleValue());
                return std::nullopt;
            }
            // An argument left out counts as 0: AVERAGE(1,) is 0.5.
            const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
            if (number.error) return ErrorOf(number.error);
            numbers.push_back(number.value);
            return std::nullopt;
        });
        if (error) return error;
    }
    return std::nullopt;
}

std::optional<Variant> CollectAreaNumbers(Arguments& args, size_t index, std::vector<double>& numbers) {
    return args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
        if (value.Type() == VarType::Error) return value;
        if (value.Type() == VarType::Double)
            numbers.push_back(value.DoubleValue());
        else if (source == Source::Direct && value.Type() == VarType::Boolean)
            numbers.push_back(value.BoolValue() ? 1 : 0);
        else if (source == Source::Direct && value.IsString()) {
            const NumberOrError number = AsNumber(value, args.Evaluator().Dates());
            if (number.error) return ErrorOf(number.error);
            numbers.push_back(number.value);
        }
        return std::nullopt;
    });
}

// The summary of every argument: areas from their kept summaries, other values as SUM takes them.
std::optional<Variant> SummarizeArguments(Arguments& args, AreaSummary& total) {
    for (size_t index = 0; index < args.Count(); ++index) {
        const Operand& operand = args[index];
        if (const auto* area = std::get_if<Area>(&operand)) {
            const AreaSummary summary = args.Evaluator().Summary(*area);
            if (summary.firstError) return ErrorOf(summary.firstError);
            total.Merge(summary);
            continue;
        }
        std::vector<double> numbers;
        if (auto error = CollectNumbers(args, numbers, index, index + 1)) return error;
        for (double number : numbers) total.AddNumber(number);
    }
    return std::nullopt;
}

// strtod, not stod: a number too small for a normal double is still a number, not a failure.
double Significant(double number) {
    if (!std::isfinite(number) || number == 0) return number;
    return std::strtod(fmt::format("{:.15g}", number).c_str(), nullptr);
}

double ApproxFloor(double number) { return std::floor(Significant(number)); }
double ApproxCeil(double number) { return std::ceil(Significant(number)); }

}  // namespace torvane::suite
