// SUBTOTAL and AGGREGATE: one of the everyday aggregates, chosen by number, over references, passing over
// the cells that hold subtotals themselves so that a column of sections and their subtotals adds up once;
// AGGREGATE may also pass over error values. The model knows no hidden rows, so the numbers from 101 on
// (which leave out hidden rows) count as those below 100 do.
#include <cmath>
#include <string_view>

#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/formula/number_statistics.h"
#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

struct Gathered {
    std::vector<double> numbers;
    int64_t values = 0;  // for COUNTA
};

bool IsSubtotalFormula(const std::string& formula) {
    if (formula.empty()) return false;
    const std::string folded = FoldName(formula);
    return folded.find("SUBTOTAL(") != std::string::npos || folded.find("AGGREGATE(") != std::string::npos;
}

std::optional<Variant> Gather(Arguments& args, size_t first, size_t last, bool skipNested, bool skipErrors,
                              Gathered& gathered) {
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t index = first; index < args.Count() && index < last; ++index) {
        const Operand& operand = args[index];
        const auto* area = std::get_if<Area>(&operand);
        const Sheet* sheet = area ? &evaluator.Book().SheetAt(area->sheet) : nullptr;
        std::optional<Variant> error;
        const auto take = [&](const Variant& value, Source source) {
            if (value.Type() == VarType::Error) {
                if (!skipErrors && !error) error = value;
                return;
            }
            if (source == Source::Direct && value.IsEmpty()) return;
            ++gathered.values;
            if (value.Type() == VarType::Double) {
                gathered.numbers.push_back(value.DoubleValue());
            } else if (source == Source::Direct) {
                const NumberOrError number = AsNumber(value, evaluator.Dates());
                if (number.error) {
                    if (!error) error = ErrorOf(number.error);
                    return;
                }
                gathered.numbers.push_back(number.value);
            }
        };
        if (area) {
            evaluator.ForEachValue(*area, [&](CellRef ref, const Variant& value) {
                if (skipNested) {
                    const Cell* cell = sheet->Find(ref);
                    if (cell && IsSubtotalFormula(cell->formula)) return;
                }
                take(value, Source::Reference);
            });
        } else {
            (void)args.ForEach(index, [&](const Variant& value, Source source) -> std::optional<Variant> {
                take(value, source);
                return std::nullopt;
            });
        }
        if (error) return error;
    }
    return std::nullopt;
}

Variant Spread(const Gathered& gathered, bool sample, bool root) {
    const auto variance = VarianceOf(gathered.numbers, sample);
    if (!variance) return ErrorOf(cell_error::kDiv0);
    return NumberResult(root ? std::sqrt(*variance) : *variance);
}

// The aggregate of that number from 1 to 13 over what was gathered.
Variant Aggregated(int kind, const Gathered& gathered) {
    const std::vector<double>& numbers = gathered.numbers;
    switch (kind) {
        case 1: {
            const auto mean = MeanOf(numbers);
            return mean ? NumberResult(*mean) : ErrorOf(cell_error::kDiv0);
        }
        case 2: return double(numbers.size());
        case 3: return double(gathered.values);
        case 4: return numbers.empty() ? 0.0 : *std::max_element(numbers.begin(), numbers.end());
        case 5: return numbers.empty() ? 0.0 : *std::min_element(numbers.begin(), numbers.end());
        case 6: {
            if (numbers.empty()) return 0.0;
            double product = 1;
            for (double number : numbers) product *= number;
            return NumberResult(product);
        }
        case 7: return Spread(gathered, true, true);
        case 8: return Spread(gathered, false, true);
        case 9: return NumberResult(SumOf(numbers));
        case 10: return Spread(gathered, true, false);
        case 11: return Spread(gathered, false, false);
        case 12: {
            const auto median = MedianOf(numbers);
            return median ? Variant(*median) : ErrorOf(cell_error::kNum);
        }
        case 13: {
            if (numbers.empty()) return ErrorOf(cell_error::kValue);
            const auto mode = ModeOf(numbers);
            return mode ? Variant(*mode) : ErrorOf(cell_error::kNA);
        }
        default: return ErrorOf(cell_error::kValue);
    }
}

Operand Subtotal(Arguments& args) {
    double kind = 0;
    if (auto error = args.Read(kind)) return *error;
    int number = int(Whole(kind));
    if (number > 100) number -= 100;
    if (number < 1 || number > 11) return ErrorOf(cell_error::kValue);
    Gathered gathered;
    if (auto error = Gather(args, 1, args.Count(), true, false, gathered)) return *error;
    return Aggregated(number, gathered);
}

// AGGREGATE(function, options, ref1, ...) or, for the functions from 14 on, AGGREGATE(function, options,
// array, k). The options say what to pass over: 0 to 3 nested subtotals, 2, 3, 6 and 7 error values
// (1, 3, 5 and 7 also hidden rows).
Operand Aggregate(Arguments& args) {
    double kind = 0, options = 0;
    if (auto error = args.Read(kind, options)) return *error;
    const int number = int(Whole(kind)), option = int(Whole(options));
    if (number < 1 || number > 19 || option < 0 || option > 7) return ErrorOf(cell_error::kValue);
    const bool skipNested = option <= 3, skipErrors = option == 2 || option == 3 || option == 6 || option == 7;
    Gathered gathered;
    if (number <= 13) {
        if (auto error = Gather(args, 2, args.Count(), skipNested, skipErrors, gathered)) return *error;
        return Aggregated(number, gathered);
    }
    if (args.Count() != 4) return ErrorOf(cell_error::kValue);
    double k = 0;
    if (auto error = args.Read(Skip{}, Skip{}, Skip{}, k)) return *error;
    if (auto error = Gather(args, 2, 3, skipNested, skipErrors, gathered)) return *error;
    std::optional<double> result;
    switch (number) {
        case 14: result = KthOf(gathered.numbers, Whole(k), true); break;
        case 15: result = KthOf(gathered.numbers, Whole(k), false); break;
        case 16: result = PercentileOf(gathered.numbers, k, true); break;
        case 17: result = k >= 0 && k <= 4 ? PercentileOf(gathered.numbers, Whole(k) / 4, true) : std::nullopt; break;
        case 18: result = PercentileOf(gathered.numbers, k, false); break;
        default:
            result = Whole(k) > 0 && Whole(k) < 4 ? PercentileOf(gathered.numbers, Whole(k) / 4, false) : std::nullopt;
            break;
    }
    return result ? NumberResult(*result) : ErrorOf(cell_error::kNum);
}

constexpr FunctionSpec kSubtotal[] = {
    {"SUBTOTAL", Subtotal, 2, kAnyCount},
    {"AGGREGATE", Aggregate, 3, kAnyCount, kNewer},
};

}  // namespace

std::span<const FunctionSpec> SubtotalFunctions() { return kSubtotal; }

}  // namespace torvane::suite
