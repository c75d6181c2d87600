// Math functions: sums (also with criteria and of products), rounding, and the functions of one number.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Operand Sum(Arguments& args) {
    AreaSummary total;
    if (auto error = SummarizeArguments(args, total)) return *error;
    return NumberResult(total.Sum());
}

Operand Product(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    if (numbers.empty()) return 0.0;
    double product = 1;
    for (double number : numbers) product *= number;
    return NumberResult(product);
}

Operand SumIf(Arguments& args) {
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 0, pairs, 1)) return *error;
    const auto sumRange = SizedLike(args, 2, pairs.front().range);
    if (!sumRange) return ErrorOf(cell_error::kValue);
    Matched matched;
    if (auto error = SumWhere(args, pairs, *sumRange, matched)) return *error;
    if (matched.summary.firstError) return ErrorOf(matched.summary.firstError);
    return NumberResult(matched.summary.Sum());
}

Operand SumIfs(Arguments& args) {
    const Operand& sumRange = args[0];
    if (!IsRange(sumRange)) return ErrorOf(cell_error::kValue);
    std::vector<CriteriaArea> pairs;
    if (auto error = CriteriaPairs(args, 1, pairs)) return *error;
    if (ShapeOf(sumRange) != ShapeOf(pairs.front().range)) return ErrorOf(cell_error::kValue);
    Matched matched;
    if (auto error = SumWhere(args, pairs, sumRange, matched)) return *error;
    if (matched.summary.firstError) return ErrorOf(matched.summary.firstError);
    return NumberResult(matched.summary.Sum());
}

// SUMPRODUCT(array1, array2, ...): arrays of one size, multiplied element by element and added up; what is
// no number counts as 0, and an error in any array is the answer.
Operand SumProduct(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    std::vector<Matrix> arrays;
    for (size_t index = 0; index < args.Count(); ++index) {
        const Operand& operand = args[index];
        if (const auto* value = std::get_if<Variant>(&operand); value && value->Type() == VarType::Error) return *value;
        arrays.push_back(evaluator.ToMatrix(operand));
        if (arrays.back()->Rows() != arrays.front()->Rows() || arrays.back()->Columns() != arrays.front()->Columns())
            return ErrorOf(cell_error::kValue);
    }
    const int32_t rows = arrays.front()->Rows(), columns = arrays.front()->Columns();
    // Below the rows that every array keeps, all of them are empty and add nothing.
    int32_t keptRows = 0, keptColumns = 0;
    for (const Matrix& array : arrays) {
        keptRows = std::max(keptRows, array->KeptRows());
        keptColumns = std::max(keptColumns, array->KeptColumns());
    }
    keptRows = std::min(keptRows, rows);
    keptColumns = std::min(keptColumns, columns);
    AreaSummary total;
    for (int32_t row = 0; row < keptRows; ++row)
        for (int32_t column = 0; column < keptColumns; ++column) {
            double product = 1;
            for (const Matrix& array : arrays) {
                const Variant& value = array->At(row, column);
                if (value.Type() == VarType::Error) return value;
                product *= value.Type() == VarType::Double ? value.DoubleValue() : 0;
            }
            total.AddNumber(product);
        }
    evaluator.Charge(uint64_t(keptRows) * uint64_t(keptColumns) * arrays.size());
    return NumberResult(total.Sum());
}

template <double (*Apply)(double)>
Operand OfOne(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    return NumberResult(Apply(number));
}

double Absolute(double x) { return std::fabs(x); }
double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
double Integer(double x) { return ApproxFloor(x); }
double Exponential(double x) { return std::exp(x); }

Operand Sqrt(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (number < 0) return ErrorOf(cell_error::kNum);
    return NumberResult(std::sqrt(number));
}

Operand Ln(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (number <= 0) return ErrorOf(cell_error::kNum);
    return NumberResult(std::log(number));
}

Operand Log10(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (number <= 0) return ErrorOf(cell_error::kNum);
    return NumberResult(std::log10(number));
}

Operand Log(Arguments& args) {
    double number = 0, base = 10;
    if (auto error = args.Read(number, Optional(base, 10.0))) return *error;
    if (number <= 0 || base <= 0) return ErrorOf(cell_error::kNum);
    if (base == 1) return ErrorOf(cell_error::kDiv0);
    if (base == 10) return NumberResult(std::log10(number));
    return NumberResult(std::log(number) / std::log(base));
}

Operand Pi(Arguments&) { return std::numbers::pi; }

Operand Power(Arguments& args) {
    double base = 0, exponent = 0;
    if (auto error = args.Read(base, exponent)) return *error;
    if (base == 0 && exponent == 0) return ErrorOf(cell_error::kNum);
    if (base == 0 && exponent < 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(std::pow(base, exponent));
}

Operand Mod(Arguments& args) {
    double number = 0, divisor = 0;
    if (auto error = args.Read(number, divisor)) return *error;
    if (divisor == 0) return ErrorOf(cell_error::kDiv0);
    const double quotient = ApproxFloor(number / divisor);
    double result = number - divisor * quotient;
    // What is left is of the divisor's sign and smaller than it; rounding may leave a whole divisor.
    if (std::fabs(result) >= std::fabs(divisor) || (result != 0 && (result < 0) != (divisor < 0))) result = 0;
    return NumberResult(Significant(result) == 0 ? 0 : result);
}

Operand Quotient(Arguments& args) {
    double numerator = 0, denominator = 0;
    if (auto error = args.Read(numerator, denominator)) return *error;
    if (denominator == 0) return ErrorOf(cell_error::kDiv0);
    return NumberResult(Whole(numerator / denominator));
}

enum class Rounding { Nearest, Up, Down };

// The number rounded to that many decimal places (tens, hundreds for negative places): to the nearest with
// halves away from zero, away from zero, or towards zero.
Variant Rounded(double number, double digits, Rounding how) {
    const double places = std::clamp(Whole(digits), -308.0, 308.0);
    const double scale = std::pow(10.0, std::fabs(places));
    const double scaled = Significant(places >= 0 ? number * scale : number / scale);
    if (!std::isfinite(scaled)) return NumberResult(number);
    double whole = 0;
    switch (how) {
        case Rounding::Nearest: whole = std::round(scaled); break;
        case Rounding::Up: whole = scaled < 0 ? std::floor(scaled) : std::ceil(scaled); break;
        case Rounding::Down: whole = std::trunc(scaled); break;
    }
    const double rounded = places >= 0 ? whole / scale : whole * scale;
    return NumberResult(std::isfinite(rounded) ? Significant(rounded) : number);
}

template <Rounding How>
Operand Round(Arguments& args) {
    double number = 0, digits = 0;
    if (auto error = args.Read(number, digits)) return *error;
    return Rounded(number, digits, How);
}

Operand Trunc(Arguments& args) {
    double number = 0, digits = 0;
    if (auto error = args.Read(number, Optional(digits, 0.0))) return *error;
    return Rounded(number, digits, Rounding::Down);
}

// CEILING rounds away from zero to a multiple of the significance, FLOOR towards zero; a negative number may
// take a positive significance (and then goes towards zero, or away for FLOOR), a positive number not a
// negative one.
template <bool Up>
Operand Multiple(Arguments& args) {
    double number = 0, significance = 0;
    if (auto error = args.Read(number, significance)) return *error;
    if (number == 0) return 0.0;
    if (significance == 0) return Up ? Variant(0.0) : ErrorOf(cell_error::kDiv0);
    if (number > 0 && significance < 0) return ErrorOf(cell_error::kNum);
    const double quotient = Significant(number / significance);
    const double multiples = Up ? std::ceil(quotient) : std::floor(quotient);
    return NumberResult(Significant(multiples * significance));
}

constexpr FunctionSpec kMath[] = {
    {"SUM", Sum, 0, kAnyCount},
    {"SUMIF", SumIf, 2, 3, kElementwise, 1u | 4u},
    {"SUMIFS", SumIfs, 3, kAnyCount},
    {"SUMPRODUCT", SumProduct, 1, kAnyCount, kArrayArguments},
    {"PRODUCT", Product, 0, kAnyCount},
    {"ABS", OfOne<Absolute>, 1, 1, kElementwise},
    {"SIGN", OfOne<Sign>, 1, 1, kElementwise},
    {"INT", OfOne<Integer>, 1, 1, kElementwise},
    {"EXP", OfOne<Exponential>, 1, 1, kElementwise},
    {"SQRT", Sqrt, 1, 1, kElementwise},
    {"LN", Ln, 1, 1, kElementwise},
    {"LOG", Log, 1, 2, kElementwise},
    {"LOG10", Log10, 1, 1, kElementwise},
    {"PI", Pi, 0, 0},
    {"POWER", Power, 2, 2, kElementwise},
    {"MOD", Mod, 2, 2, kElementwise},
    {"QUOTIENT", Quotient, 2, 2, kElementwise},
    {"ROUND", Round<Rounding::Nearest>, 2, 2, kElementwise},
    {"ROUNDUP", Round<Rounding::Up>, 2, 2, kElementwise},
    {"ROUNDDOWN", Round<Rounding::Down>, 2, 2, kElementwise},
    {"TRUNC", Trunc, 1, 2, kElementwise},
    {"CEILING", Multiple<true>, 2, 2, kElementwise},
    {"FLOOR", Multiple<false>, 2, 2, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> MathFunctions() { return kMath; }

}  // namespace torvane::suite
