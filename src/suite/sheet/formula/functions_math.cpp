// Math functions: sums (also with criteria and of products), rounding, and the functions of one number.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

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

// MROUND(number, multiple): the nearest multiple, halves away from zero; number and multiple of one sign.
Operand MRound(Arguments& args) {
    double number = 0, multiple = 0;
    if (auto error = args.Read(number, multiple)) return *error;
    if (multiple == 0 || number == 0) return 0.0;
    if ((number < 0) != (multiple < 0)) return ErrorOf(cell_error::kNum);
    const double quotient = Significant(number / multiple);
    return NumberResult(Significant(std::round(quotient) * multiple));
}

// The number rounded to a multiple of the significance's size: up (towards +infinity) or down; a negative
// number goes the other way (away from zero for CEILING.MATH) when the mode asks.
template <bool Up, bool Mode>
Operand MultipleMath(Arguments& args) {
    double number = 0, significance = 1, mode = 0;
    if (auto error = args.Read(number, Optional(significance, 1.0), Optional(mode, 0.0))) return *error;
    if (!args.Has(1)) significance = 1;
    significance = std::fabs(significance);
    if (number == 0 || significance == 0) return 0.0;
    const double quotient = Significant(number / significance);
    bool up = Up;
    if (Mode && number < 0 && mode != 0) up = !up;
    const double multiples = up ? std::ceil(quotient) : std::floor(quotient);
    return NumberResult(Significant(multiples * significance));
}

double Evened(double x, bool odd) {
    const double magnitude = ApproxCeil(std::fabs(x));
    double result = magnitude;
    if (odd) {
        if (std::fmod(result, 2) == 0) result += 1;
    } else if (std::fmod(result, 2) != 0) {
        result += 1;
    }
    return x < 0 ? -result : result;
}

template <bool Odd>
Operand Even(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    return NumberResult(Evened(number, Odd));
}

Operand Fact(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    number = Whole(number);
    if (number < 0) return ErrorOf(cell_error::kNum);
    double product = 1;
    for (double i = 2; i <= number && std::isfinite(product); ++i) product *= i;
    return NumberResult(product);
}

Operand FactDouble(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    number = Whole(number);
    if (number < 0) return ErrorOf(cell_error::kNum);
    double product = 1;
    for (double i = number; i > 1 && std::isfinite(product); i -= 2) product *= i;
    return NumberResult(product);
}

// The number of ways to choose k of n, multiplied out so that it stays a whole number where it can.
double Choices(double n, double k) {
    k = std::min(k, n - k);
    double result = 1;
    for (double i = 1; i <= k && std::isfinite(result); ++i) result = result * (n - k + i) / i;
    return result < 9007199254740992.0 ? std::round(result) : result;
}

template <bool Repeats>
Operand Combin(Arguments& args) {
    double n = 0, k = 0;
    if (auto error = args.Read(n, k)) return *error;
    n = Whole(n);
    k = Whole(k);
    if (n < 0 || k < 0) return ErrorOf(cell_error::kNum);
    if (Repeats) {
        if (n == 0) return k == 0 ? 0.0 : ErrorOf(cell_error::kNum);
        n = n + k - 1;
    }
    if (k > n) return ErrorOf(cell_error::kNum);
    return NumberResult(Choices(n, k));
}

// The whole numbers of all arguments, none below zero.
std::optional<Variant> WholeNumbers(Arguments& args, std::vector<double>& numbers) {
    if (auto error = CollectNumbers(args, numbers)) return error;
    for (double& number : numbers) {
        number = Whole(number);
        if (number < 0 || number >= 9007199254740992.0) return ErrorOf(cell_error::kNum);
    }
    return std::nullopt;
}

double Gcd(double a, double b) {
    while (b != 0) {
        const double rest = std::fmod(a, b);
        a = b;
        b = rest;
    }
    return a;
}

Operand GreatestDivisor(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = WholeNumbers(args, numbers)) return *error;
    double result = 0;
    for (double number : numbers) result = Gcd(result, number);
    return result;
}

Operand LeastMultiple(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = WholeNumbers(args, numbers)) return *error;
    double result = 1;
    for (double number : numbers) {
        if (number == 0) return 0.0;
        result = result / Gcd(result, number) * number;
    }
    return NumberResult(result);
}

Operand SqrtPi(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    if (number < 0) return ErrorOf(cell_error::kNum);
    return NumberResult(std::sqrt(number * std::numbers::pi));
}

Operand Multinomial(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = WholeNumbers(args, numbers)) return *error;
    double total = 0, result = 1;
    for (double number : numbers) {
        total += number;
        result *= Choices(total, number);
    }
    return NumberResult(result);
}

Operand SumSq(Arguments& args) {
    std::vector<double> numbers;
    if (auto error = CollectNumbers(args, numbers)) return *error;
    AreaSummary total;
    for (double number : numbers) total.AddNumber(number * number);
    return NumberResult(total.Sum());
}

enum class PairSum { X2MinusY2, X2PlusY2, XMinusY2 };

// The pairs of two arrays of one size where both hold numbers, summed as the kind says.
template <PairSum Kind>
Operand SumOfPairs(Arguments& args) {
    FormulaEvaluator& evaluator = args.Evaluator();
    for (size_t i = 0; i < 2; ++i)
        if (const auto* value = std::get_if<Variant>(&args[i]); value && value->Type() == VarType::Error) return *value;
    const Matrix x = evaluator.ToMatrix(args[0]), y = evaluator.ToMatrix(args[1]);
    if (x->Rows() * int64_t(x->Columns()) != y->Rows() * int64_t(y->Columns())) return ErrorOf(cell_error::kNA);
    AreaSummary total;
    const int64_t count = x->Rows() * int64_t(x->Columns());
    evaluator.Charge(uint64_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const Variant& a = x->At(int32_t(i / x->Columns()), int32_t(i % x->Columns()));
        const Variant& b = y->At(int32_t(i / y->Columns()), int32_t(i % y->Columns()));
        if (a.Type() == VarType::Error) return a;
        if (b.Type() == VarType::Error) return b;
        if (a.Type() != VarType::Double || b.Type() != VarType::Double) continue;
        const double u = a.DoubleValue(), v = b.DoubleValue();
        switch (Kind) {
            case PairSum::X2MinusY2: total.AddNumber(u * u - v * v); break;
            case PairSum::X2PlusY2: total.AddNumber(u * u + v * v); break;
            case PairSum::XMinusY2: total.AddNumber((u - v) * (u - v)); break;
        }
    }
    return NumberResult(total.Sum());
}

// SERIESSUM(x, n, m, coefficients): the sum of a_i * x^(n + i*m).
Operand SeriesSum(Arguments& args) {
    double x = 0, n = 0, m = 0;
    if (auto error = args.Read(x, n, m)) return *error;
    std::vector<double> coefficients;
    if (auto error = CollectAreaNumbers(args, 3, coefficients)) return *error;
    AreaSummary total;
    for (size_t i = 0; i < coefficients.size(); ++i) total.AddNumber(coefficients[i] * std::pow(x, n + double(i) * m));
    return NumberResult(total.Sum());
}

std::mt19937_64& Generator() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

Operand Rand(Arguments&) { return std::uniform_real_distribution<double>(0.0, 1.0)(Generator()); }

Operand RandBetween(Arguments& args) {
    double bottom = 0, top = 0;
    if (auto error = args.Read(bottom, top)) return *error;
    bottom = ApproxCeil(bottom);
    top = ApproxFloor(top);
    if (bottom > top) return ErrorOf(cell_error::kNum);
    return std::floor(bottom + std::uniform_real_distribution<double>(0.0, 1.0)(Generator()) * (top - bottom + 1));
}

// The numbers of an array argument as a matrix of doubles; empty when any element is no number.
struct NumberGrid {
    int32_t rows = 0, columns = 0;
    std::vector<double> values;
    double& At(int32_t row, int32_t column) { return values[size_t(row) * size_t(columns) + size_t(column)]; }
};

std::optional<Variant> GridOf(Arguments& args, size_t index, NumberGrid& grid) {
    const Operand& operand = args[index];
    if (const auto* value = std::get_if<Variant>(&operand)) {
        if (value->Type() == VarType::Error) return *value;
        if (value->Type() != VarType::Double) return ErrorOf(cell_error::kValue);
    }
    const Matrix matrix = args.Evaluator().ToMatrix(operand);
    if (int64_t(matrix->Rows()) * matrix->Columns() > 1000000) return ErrorOf(cell_error::kValue);
    grid.rows = matrix->Rows();
    grid.columns = matrix->Columns();
    grid.values.assign(size_t(grid.rows) * size_t(grid.columns), 0);
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column) {
            const Variant& value = matrix->At(row, column);
            if (value.Type() == VarType::Error) return value;
            if (value.Type() != VarType::Double) return ErrorOf(cell_error::kValue);
            grid.At(row, column) = value.DoubleValue();
        }
    return std::nullopt;
}

Operand GridResult(FormulaEvaluator& evaluator, NumberGrid& grid) {
    auto result = evaluator.NewMatrix(grid.rows, grid.columns);
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column)
            result->At(row, column) = NumberResult(grid.At(row, column));
    return Matrix(std::move(result));
}

Operand MMult(Arguments& args) {
    NumberGrid a, b;
    if (auto error = GridOf(args, 0, a)) return *error;
    if (auto error = GridOf(args, 1, b)) return *error;
    if (a.columns != b.rows) return ErrorOf(cell_error::kValue);
    args.Evaluator().Charge(uint64_t(a.rows) * uint64_t(a.columns) * uint64_t(b.columns));
    NumberGrid product{a.rows, b.columns, std::vector<double>(size_t(a.rows) * size_t(b.columns))};
    for (int32_t row = 0; row < a.rows; ++row)
        for (int32_t column = 0; column < b.columns; ++column) {
            AreaSummary sum;
            for (int32_t i = 0; i < a.columns; ++i) sum.AddNumber(a.At(row, i) * b.At(i, column));
            product.At(row, column) = sum.Sum();
        }
    return GridResult(args.Evaluator(), product);
}

// Gauss-Jordan elimination with partial pivoting: the determinant, and the inverse when asked for.
std::optional<double> Eliminate(NumberGrid& grid, NumberGrid* inverse) {
    const int32_t n = grid.rows;
    if (inverse) {
        *inverse = NumberGrid{n, n, std::vector<double>(size_t(n) * size_t(n))};
        for (int32_t i = 0; i < n; ++i) inverse->At(i, i) = 1;
    }
    double determinant = 1;
    for (int32_t column = 0; column < n; ++column) {
        int32_t pivot = column;
        for (int32_t row = column + 1; row < n; ++row)
            if (std::fabs(grid.At(row, column)) > std::fabs(grid.At(pivot, column))) pivot = row;
        if (grid.At(pivot, column) == 0) return 0.0;
        if (pivot != column) {
            determinant = -determinant;
            for (int32_t c = 0; c < n; ++c) {
                std::swap(grid.At(pivot, c), grid.At(column, c));
                if (inverse) std::swap(inverse->At(pivot, c), inverse->At(column, c));
            }
        }
        const double head = grid.At(column, column);
        determinant *= head;
        for (int32_t row = 0; row < n; ++row) {
            if (row == column || (!inverse && row < column)) continue;
            const double factor = grid.At(row, column) / head;
            if (factor == 0) continue;
            for (int32_t c = 0; c < n; ++c) {
                grid.At(row, c) -= factor * grid.At(column, c);
                if (inverse) inverse->At(row, c) -= factor * inverse->At(column, c);
            }
        }
    }
    if (inverse)
        for (int32_t row = 0; row < n; ++row)
            for (int32_t c = 0; c < n; ++c) inverse->At(row, c) /= grid.At(row, row);
    return determinant;
}

Operand MDeterm(Arguments& args) {
    NumberGrid grid;
    if (auto error = GridOf(args, 0, grid)) return *error;
    if (grid.rows != grid.columns) return ErrorOf(cell_error::kValue);
    args.Evaluator().Charge(uint64_t(grid.rows) * uint64_t(grid.rows) * uint64_t(grid.rows));
    return NumberResult(*Eliminate(grid, nullptr));
}

Operand MInverse(Arguments& args) {
    NumberGrid grid, inverse;
    if (auto error = GridOf(args, 0, grid)) return *error;
    if (grid.rows != grid.columns) return ErrorOf(cell_error::kValue);
    args.Evaluator().Charge(uint64_t(grid.rows) * uint64_t(grid.rows) * uint64_t(grid.rows));
    if (*Eliminate(grid, &inverse) == 0) return ErrorOf(cell_error::kNum);
    return GridResult(args.Evaluator(), inverse);
}

Operand MUnit(Arguments& args) {
    double size = 0;
    if (auto error = args.Read(size)) return *error;
    size = Whole(size);
    if (size < 1 || size > 1000) return ErrorOf(cell_error::kValue);
    NumberGrid unit{int32_t(size), int32_t(size), std::vector<double>(size_t(size) * size_t(size))};
    for (int32_t i = 0; i < unit.rows; ++i) unit.At(i, i) = 1;
    return GridResult(args.Evaluator(), unit);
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
    {"MROUND", MRound, 2, 2, kElementwise},
    {"CEILING.MATH", MultipleMath<true, true>, 1, 3, kElementwise | kNewer},
    {"FLOOR.MATH", MultipleMath<false, true>, 1, 3, kElementwise | kNewer},
    {"CEILING.PRECISE", MultipleMath<true, false>, 1, 2, kElementwise | kNewer},
    {"FLOOR.PRECISE", MultipleMath<false, false>, 1, 2, kElementwise | kNewer},
    {"ISO.CEILING", MultipleMath<true, false>, 1, 2, kElementwise},
    {"EVEN", Even<false>, 1, 1, kElementwise},
    {"ODD", Even<true>, 1, 1, kElementwise},
    {"FACT", Fact, 1, 1, kElementwise},
    {"FACTDOUBLE", FactDouble, 1, 1, kElementwise},
    {"COMBIN", Combin<false>, 2, 2, kElementwise},
    {"COMBINA", Combin<true>, 2, 2, kElementwise | kNewer},
    {"GCD", GreatestDivisor, 1, kAnyCount},
    {"LCM", LeastMultiple, 1, kAnyCount},
    {"SQRTPI", SqrtPi, 1, 1, kElementwise},
    {"MULTINOMIAL", Multinomial, 1, kAnyCount},
    {"SUMSQ", SumSq, 0, kAnyCount},
    {"SUMX2MY2", SumOfPairs<PairSum::X2MinusY2>, 2, 2},
    {"SUMX2PY2", SumOfPairs<PairSum::X2PlusY2>, 2, 2},
    {"SUMXMY2", SumOfPairs<PairSum::XMinusY2>, 2, 2},
    {"SERIESSUM", SeriesSum, 4, 4},
    {"RAND", Rand, 0, 0, kVolatile},
    {"RANDBETWEEN", RandBetween, 2, 2, kVolatile | kElementwise},
    {"MMULT", MMult, 2, 2},
    {"MDETERM", MDeterm, 1, 1},
    {"MINVERSE", MInverse, 1, 1},
    {"MUNIT", MUnit, 1, 1, kNewer},
};

}  // namespace

std::span<const FunctionSpec> MathFunctions() { return kMath; }

}  // namespace torvane::suite
