// Trigonometry: the circular and hyperbolic functions, their inverses and reciprocals, in radians, and the
// conversions between degrees and radians.
#include <cmath>
#include <numbers>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

// A function of one number that is #NUM! outside its domain and #DIV/0! where it divides by zero.
template <Variant (*Apply)(double)>
Operand OfOne(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    return Apply(number);
}

Variant Num() { return ErrorOf(cell_error::kNum); }
Variant Div0() { return ErrorOf(cell_error::kDiv0); }

Variant Sin(double x) { return NumberResult(std::sin(x)); }
Variant Cos(double x) { return NumberResult(std::cos(x)); }
Variant Tan(double x) { return NumberResult(std::tan(x)); }
Variant Cot(double x) { return x == 0 ? Div0() : NumberResult(1 / std::tan(x)); }
Variant Sec(double x) { return NumberResult(1 / std::cos(x)); }
Variant Csc(double x) { return x == 0 ? Div0() : NumberResult(1 / std::sin(x)); }
Variant ASin(double x) { return std::fabs(x) > 1 ? Num() : NumberResult(std::asin(x)); }
Variant ACos(double x) { return std::fabs(x) > 1 ? Num() : NumberResult(std::acos(x)); }
Variant ATan(double x) { return NumberResult(std::atan(x)); }
Variant ACot(double x) { return NumberResult(std::numbers::pi / 2 - std::atan(x)); }
Variant SinH(double x) { return NumberResult(std::sinh(x)); }
Variant CosH(double x) { return NumberResult(std::cosh(x)); }
Variant TanH(double x) { return NumberResult(std::tanh(x)); }
Variant CotH(double x) { return x == 0 ? Div0() : NumberResult(1 / std::tanh(x)); }
Variant SecH(double x) { return NumberResult(1 / std::cosh(x)); }
Variant CscH(double x) { return x == 0 ? Div0() : NumberResult(1 / std::sinh(x)); }
Variant ASinH(double x) { return NumberResult(std::asinh(x)); }
Variant ACosH(double x) { return x < 1 ? Num() : NumberResult(std::acosh(x)); }
Variant ATanH(double x) { return std::fabs(x) >= 1 ? Num() : NumberResult(std::atanh(x)); }
Variant ACotH(double x) { return std::fabs(x) <= 1 ? Num() : NumberResult(std::atanh(1 / x)); }
Variant Degrees(double x) { return NumberResult(x * 180 / std::numbers::pi); }
Variant Radians(double x) { return NumberResult(x * std::numbers::pi / 180); }

// ATAN2(x, y): the angle of the point (x, y) from the x-axis.
Operand ATan2(Arguments& args) {
    double x = 0, y = 0;
    if (auto error = args.Read(x, y)) return *error;
    if (x == 0 && y == 0) return Div0();
    return NumberResult(std::atan2(y, x));
}

constexpr FunctionSpec kTrigonometry[] = {
    {"SIN", OfOne<Sin>, 1, 1, kElementwise},
    {"COS", OfOne<Cos>, 1, 1, kElementwise},
    {"TAN", OfOne<Tan>, 1, 1, kElementwise},
    {"COT", OfOne<Cot>, 1, 1, kElementwise | kNewer},
    {"SEC", OfOne<Sec>, 1, 1, kElementwise | kNewer},
    {"CSC", OfOne<Csc>, 1, 1, kElementwise | kNewer},
    {"ASIN", OfOne<ASin>, 1, 1, kElementwise},
    {"ACOS", OfOne<ACos>, 1, 1, kElementwise},
    {"ATAN", OfOne<ATan>, 1, 1, kElementwise},
    {"ACOT", OfOne<ACot>, 1, 1, kElementwise | kNewer},
    {"ATAN2", ATan2, 2, 2, kElementwise},
    {"SINH", OfOne<SinH>, 1, 1, kElementwise},
    {"COSH", OfOne<CosH>, 1, 1, kElementwise},
    {"TANH", OfOne<TanH>, 1, 1, kElementwise},
    {"COTH", OfOne<CotH>, 1, 1, kElementwise | kNewer},
    {"SECH", OfOne<SecH>, 1, 1, kElementwise | kNewer},
    {"CSCH", OfOne<CscH>, 1, 1, kElementwise | kNewer},
    {"ASINH", OfOne<ASinH>, 1, 1, kElementwise},
    {"ACOSH", OfOne<ACosH>, 1, 1, kElementwise},
    {"ATANH", OfOne<ATanH>, 1, 1, kElementwise},
    {"ACOTH", OfOne<ACotH>, 1, 1, kElementwise | kNewer},
    {"DEGREES", OfOne<Degrees>, 1, 1, kElementwise},
    {"RADIANS", OfOne<Radians>, 1, 1, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> TrigonometryFunctions() { return kTrigonometry; }

}  // namespace torvane::suite
