// Engineering: numbers written in binary, octal and hexadecimal (ten digits, the negative ones in two's
// complement) and in any base, Roman numerals, bitwise operations, DELTA and GESTEP, the Bessel functions,
// and complex numbers written as texts ("3+4i", "-2j").
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "suite/sheet/formula/function_support.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

Variant Num() { return ErrorOf(cell_error::kNum); }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// A number of ten digits at most in that base (2, 8 or 16); with ten, the first digit's top bit is the sign.
std::optional<double> ReadRadix(const std::string& text, int radix) {
    if (text.size() > 10) return std::nullopt;
    double value = 0;
    for (char c : text) {
        const int digit = DigitValue(c);
        if (digit >= radix) return std::nullopt;
        value = value * radix + digit;
    }
    const double full = std::pow(double(radix), 10);
    if (text.size() == 10 && value >= full / 2) value -= full;
    return value;
}

// A whole number as ten digits at most in that base; negative ones in ten digits of two's complement.
// places pads with zeros and must hold every digit.
Variant WriteRadix(double number, int radix, std::optional<double> places) {
    const double full = std::pow(double(radix), 10);
    number = Whole(number);
    if (number < -full / 2 || number >= full / 2) return Num();
    const bool negative = number < 0;
    auto value = static_cast<uint64_t>(negative ? number + full : number);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % uint64_t(radix)]);
        value /= uint64_t(radix);
    } while (value);
    if (negative || !places) return digits;
    const double wanted = Whole(*places);
    if (wanted < double(digits.size()) || wanted > 10) return Num();
    return std::string(size_t(wanted) - digits.size(), '0') + digits;
}

// From one base to another: FROM2TO, 10 standing for decimal numbers.
template <int From, int To>
Operand Convert(Arguments& args) {
    double number = 0;
    if (From == 10) {
        if (auto error = args.Read(number)) return *error;
    } else {
        const Variant value = args.Value(0);
        if (auto error = ErrorIn(value)) return *error;
        if (value.Type() == VarType::Boolean) return ErrorOf(cell_error::kValue);
        TextOrError text = AsText(value);
        if (text.error) return ErrorOf(text.error);
        const auto read = ReadRadix(text.value, From);
        if (!read) return Num();
        number = *read;
    }
    if (To == 10) return number;
    std::optional<double> places;
    if (args.Has(1)) {
        double given = 0;
        if (auto error = args.Read(Skip{}, given)) return *error;
        places = given;
    }
    return WriteRadix(number, To, places);
}

// BASE(number, radix, minimum length) and DECIMAL(text, radix): any base from 2 to 36.
Operand Base(Arguments& args) {
    double number = 0, radix = 0, length = 0;
    if (auto error = args.Read(number, radix, Optional(length, 0.0))) return *error;
    number = Whole(number);
    radix = Whole(radix);
    length = Whole(length);
    if (number < 0 || number >= 9007199254740992.0 || radix < 2 || radix > 36 || length < 0 || length > 255)
        return Num();
    auto value = static_cast<uint64_t>(number);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % uint64_t(radix)]);
        value /= uint64_t(radix);
    } while (value);
    if (digits.size() < size_t(length)) digits.insert(0, size_t(length) - digits.size(), '0');
    return digits;
}

Operand Decimal(Arguments& args) {
    std::string text;
    double radix = 0;
    if (auto error = args.Read(text, radix)) return *error;
    radix = Whole(radix);
    if (radix < 2 || radix > 36 || text.size() > 255) return Num();
    double value = 0;
    for (char c : text) {
        const int digit = DigitValue(c);
        if (digit >= radix) return Num();
        value = value * radix + digit;
    }
    return NumberResult(value);
}

// ROMAN(number, form): 1 to 3999 in Roman numerals, 0 as "". Form 0 (or TRUE) is the classic one; forms 1
// to 4 (4 also FALSE) write ever shorter numerals by letting a smaller numeral stand before a larger one
// further away (499: CDXCIX, LDVLIV, XDIX, VDIV, ID).
Operand Roman(Arguments& args) {
    double number = 0;
    if (auto error = args.Read(number)) return *error;
    double form = 0;
    if (args.Has(1)) {
        const Variant given = args.Value(1);
        if (auto error = ErrorIn(given)) return *error;
        if (given.Type() == VarType::Boolean) {
            form = given.BoolValue() ? 0 : 4;
        } else {
            const NumberOrError read = AsNumber(given, args.Evaluator().Dates());
            if (read.error) return ErrorOf(read.error);
            form = Whole(read.value);
        }
    }
    number = Whole(number);
    if (number < 0 || number > 3999 || form < 0 || form > 4) return ErrorOf(cell_error::kValue);
    static constexpr char kLetters[] = {'M', 'D', 'C', 'L', 'X', 'V', 'I'};
    static constexpr int kValues[] = {1000, 500, 100, 50, 10, 5, 1};
    constexpr int kLast = 6;
    const int mode = int(form);
    int left = int(number);
    std::string text;
    for (int i = 0; i <= kLast / 2; ++i) {
        int index = 2 * i;
        const int digit = left / kValues[index];
        if (digit % 5 == 4) {
            // A numeral before a larger one: the larger is the next five or ten; the form lets the smaller
            // one go that many steps further down while it still fits.
            const int larger = digit == 4 ? index - 1 : index - 2;
            for (int steps = 0; steps < mode && index < kLast; ++steps) {
                if (kValues[larger] - kValues[index + 1] <= left)
                    ++index;
                else
                    break;
            }
            text += kLetters[index];
            text += kLetters[larger];
            left += kValues[index] - kValues[larger];
        } else {
            if (digit > 4) text += kLetters[index - 1];
            text.append(size_t(digit % 5), kLetters[index]);
            left %= kValues[index];
        }
    }
    return text;
}

Operand Arabic(Arguments& args) {
    std::string text;
    if (auto error = args.Read(text)) return *error;
    size_t start = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
    if (start == std::string::npos) return 0.0;
    std::string numeral = text.substr(start, end - start + 1);
    const bool negative = numeral.front() == '-';
    if (negative) numeral.erase(0, 1);
    if (numeral.size() > 255) return ErrorOf(cell_error::kValue);
    const auto valueOf = [](char c) {
        switch (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) {
            case 'I': return 1;
            case 'V': return 5;
            case 'X': return 10;
            case 'L': return 50;
            case 'C': return 100;
            case 'D': return 500;
            case 'M': return 1000;
            default: return 0;
        }
    };
    double total = 0;
    for (size_t i = 0; i < numeral.size(); ++i) {
        const int value = valueOf(numeral[i]);
        if (value == 0) return ErrorOf(cell_error::kValue);
        const int next = i + 1 < numeral.size() ? valueOf(numeral[i + 1]) : 0;
        total += next > value ? -value : value;
    }
    return negative ? -total : total;
}

// The bitwise functions take whole numbers from 0 to 2^48 - 1.
constexpr double kBitLimit = 281474976710656.0;

std::optional<Variant> ReadBits(Arguments& args, size_t index, uint64_t& bits) {
    const NumberOrError number = args.Number(index);
    if (number.error) return ErrorOf(number.error);
    if (number.value < 0 || number.value >= kBitLimit || number.value != std::floor(number.value)) return Num();
    bits = static_cast<uint64_t>(number.value);
    return std::nullopt;
}

enum class Bitwise { And, Or, Xor };

template <Bitwise Kind>
Operand Bits(Arguments& args) {
    uint64_t a = 0, b = 0;
    if (auto error = ReadBits(args, 0, a)) return *error;
    if (auto error = ReadBits(args, 1, b)) return *error;
    switch (Kind) {
        case Bitwise::And: return double(a & b);
        case Bitwise::Or: return double(a | b);
        case Bitwise::Xor: return double(a ^ b);
    }
    return 0.0;
}

template <bool Left>
Operand Shift(Arguments& args) {
    uint64_t bits = 0;
    if (auto error = ReadBits(args, 0, bits)) return *error;
    const NumberOrError amount = args.Number(1);
    if (amount.error) return ErrorOf(amount.error);
    const double by = Whole(amount.value) * (Left ? 1 : -1);
    if (std::fabs(by) > 53) return Num();
    const double result = by >= 0 ? double(bits) * std::pow(2.0, by) : std::floor(double(bits) / std::pow(2.0, -by));
    if (result >= kBitLimit) return Num();
    return result;
}

Operand Delta(Arguments& args) {
    double a = 0, b = 0;
    if (auto error = args.Read(a, Optional(b, 0.0))) return *error;
    return a == b ? 1.0 : 0.0;
}

Operand GeStep(Arguments& args) {
    double number = 0, step = 0;
    if (auto error = args.Read(number, Optional(step, 0.0))) return *error;
    return number >= step ? 1.0 : 0.0;
}

enum class Bessel { I, J, K, Y };

// BESSELI, BESSELJ, BESSELK and BESSELY(x, n) of whole order n from 0; the order's fraction is cut off.
template <Bessel Kind>
Operand BesselFunction(Arguments& args) {
    double x = 0, n = 0;
    if (auto error = args.Read(x, n)) return *error;
    n = Whole(n);
    if (n < 0 || n > 1000) return Num();
    const double sign = x < 0 && std::fmod(n, 2) != 0 ? -1 : 1;
    try {
        switch (Kind) {
            case Bessel::I: return NumberResult(sign * std::cyl_bessel_i(n, std::fabs(x)));
            case Bessel::J: return NumberResult(sign * std::cyl_bessel_j(n, std::fabs(x)));
            case Bessel::K:
                if (x <= 0) return Num();
                return NumberResult(std::cyl_bessel_k(n, x));
            case Bessel::Y:
                if (x <= 0) return Num();
                return NumberResult(std::cyl_neumann(n, x));
        }
    } catch (const std::exception&) {
        return Num();
    }
    return Num();
}

// Complex numbers as texts: "3+4i", "-2.5j", "i", "7"; one letter, i or j, for the whole text.
using Complex = std::complex<double>;

std::optional<std::pair<Complex, char>> ParseComplex(const std::string& text) {
    if (text.empty()) return std::pair(Complex(0, 0), 'i');
    std::string body = text;
    char unit = 0;
    if (body.back() == 'i' || body.back() == 'j') {
        unit = body.back();
        body.pop_back();
    }
    const auto number = [](const std::string& part, double& out) {
        if (part.empty() || part.find_first_of(" \t") != std::string::npos) return false;
        char* end = nullptr;
        out = std::strtod(part.c_str(), &end);
        return end == part.c_str() + part.size() && part.find_first_of("xXnN") == std::string::npos;
    };
    if (!unit) {
        double real = 0;
        if (!number(body, real)) return std::nullopt;
        return std::pair(Complex(real, 0), 'i');
    }
    // The sign that starts the imaginary part: the last + or - not at the start and not after an exponent.
    size_t split = std::string::npos;
    for (size_t i = body.size(); i-- > 1;)
        if ((body[i] == '+' || body[i] == '-') && body[i - 1] != 'e' && body[i - 1] != 'E') {
            split = i;
            break;
        }
    std::string realPart = split == std::string::npos ? "" : body.substr(0, split);
    std::string imaginaryPart = split == std::string::npos ? body : body.substr(split);
    if (imaginaryPart.empty() || imaginaryPart == "+") imaginaryPart = "1";
    if (imaginaryPart == "-") imaginaryPart = "-1";
    double real = 0, imaginary = 0;
    if (!realPart.empty() && !number(realPart, real)) return std::nullopt;
    if (!number(imaginaryPart, imaginary)) return std::nullopt;
    return std::pair(Complex(real, imaginary), unit);
}

std::string ComplexPart(double value) {
    std::string text = fmt::format("{:.15G}", value);
    if (text == "-0") text = "0";
    return text;
}

Variant ComplexText(Complex value, char unit) {
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) return Num();
    const double real = Significant(value.real()), imaginary = Significant(value.imag());
    if (imaginary == 0) return ComplexPart(real);
    std::string text = real == 0 ? "" : ComplexPart(real);
    if (imaginary == 1)
        text += real == 0 ? "" : "+";
    else if (imaginary == -1)
        text += "-";
    else
        text += (imaginary > 0 && real != 0 ? "+" : "") + ComplexPart(imaginary);
    return text + unit;
}

// The complex number of an argument: a text, or a number as its real part.
std::optional<Variant> ReadComplex(Arguments& args, size_t index, Complex& out, char& unit) {
    const Variant value = args.Value(index);
    if (auto error = ErrorIn(value)) return error;
    if (value.Type() == VarType::Double) {
        out = Complex(value.DoubleValue(), 0);
        return std::nullopt;
    }
    if (value.Type() == VarType::Boolean) return ErrorOf(cell_error::kValue);
    const auto parsed = ParseComplex(value.IsString() ? value.StringValue() : std::string());
    if (!parsed) return Num();
    out = parsed->first;
    if (parsed->first.imag() != 0 || unit == 0) unit = parsed->second;
    return std::nullopt;
}

Operand ComplexOf(Arguments& args) {
    double real = 0, imaginary = 0;
    std::string suffix = "i";
    if (auto error = args.Read(real, imaginary, Optional(suffix, std::string("i")))) return *error;
    if (!args.Has(2)) suffix = "i";
    if (suffix != "i" && suffix != "j") return ErrorOf(cell_error::kValue);
    return ComplexText(Complex(real, imaginary), suffix.front());
}

enum class Part { Real, Imaginary, Absolute, Argument };

template <Part Kind>
Operand ComplexPartOf(Arguments& args) {
    Complex z;
    char unit = 0;
    if (auto error = ReadComplex(args, 0, z, unit)) return *error;
    switch (Kind) {
        case Part::Real: return z.real();
        case Part::Imaginary: return z.imag();
        case Part::Absolute: return NumberResult(std::abs(z));
        case Part::Argument:
            if (z == Complex(0, 0)) return ErrorOf(cell_error::kDiv0);
            return NumberResult(std::arg(z));
    }
    return 0.0;
}

enum class Unary { Conjugate, Exp, Ln, Log10, Log2, Sqrt, Sin, Cos, Tan, Sinh, Cosh, Sec, Csc, Cot, Sech, Csch };

template <Unary Kind>
Operand ComplexUnary(Arguments& args) {
    Complex z;
    char unit = 0;
    if (auto error = ReadComplex(args, 0, z, unit)) return *error;
    if (!unit) unit = 'i';
    const bool zero = z == Complex(0, 0);
    switch (Kind) {
        case Unary::Conjugate: return ComplexText(std::conj(z), unit);
        case Unary::Exp: return ComplexText(std::exp(z), unit);
        case Unary::Ln: return zero ? Num() : ComplexText(std::log(z), unit);
        case Unary::Log10: return zero ? Num() : ComplexText(std::log(z) / std::log(10.0), unit);
        case Unary::Log2: return zero ? Num() : ComplexText(std::log(z) / std::log(2.0), unit);
        case Unary::Sqrt: return ComplexText(std::sqrt(z), unit);
        case Unary::Sin: return ComplexText(std::sin(z), unit);
        case Unary::Cos: return ComplexText(std::cos(z), unit);
        case Unary::Tan: return ComplexText(std::tan(z), unit);
        case Unary::Sinh: return ComplexText(std::sinh(z), unit);
        case Unary::Cosh: return ComplexText(std::cosh(z), unit);
        case Unary::Sec: return ComplexText(1.0 / std::cos(z), unit);
        case Unary::Csc: return zero ? Num() : ComplexText(1.0 / std::sin(z), unit);
        case Unary::Cot: return zero ? Num() : ComplexText(1.0 / std::tan(z), unit);
        case Unary::Sech: return ComplexText(1.0 / std::cosh(z), unit);
        case Unary::Csch: return zero ? Num() : ComplexText(1.0 / std::sinh(z), unit);
    }
    return Num();
}

// IMSUM and IMPRODUCT of any number of complex numbers, areas of them included.
template <bool Product>
Operand ComplexFold(Arguments& args) {
    Complex total = Product ? Complex(1, 0) : Complex(0, 0);
    char unit = 0;
    std::optional<Variant> failure;
    for (size_t index = 0; index < args.Count() && !failure; ++index) {
        failure = args.ForEach(index, [&](const Variant& value, Source) -> std::optional<Variant> {
            if (auto error = ErrorIn(value)) return error;
            Complex z;
            if (value.Type() == VarType::Double) {
                z = Complex(value.DoubleValue(), 0);
            } else if (value.IsString()) {
                const auto parsed = ParseComplex(value.StringValue());
                if (!parsed) return Num();
                z = parsed->first;
                if (z.imag() != 0) {
                    if (unit && unit != parsed->second) return ErrorOf(cell_error::kValue);
                    unit = parsed->second;
                }
            } else if (value.IsEmpty()) {
                return std::nullopt;
            } else {
                return ErrorOf(cell_error::kValue);
            }
            total = Product ? total * z : total + z;
            return std::nullopt;
        });
    }
    if (failure) return *failure;
    return ComplexText(total, unit ? unit : 'i');
}

enum class Binary { Sub, Div, Power };

template <Binary Kind>
Operand ComplexBinary(Arguments& args) {
    Complex a, b;
    char unit = 0;
    if (auto error = ReadComplex(args, 0, a, unit)) return *error;
    if (Kind == Binary::Power) {
        double power = 0;
        if (auto error = args.Read(Skip{}, power)) return *error;
        if (a == Complex(0, 0)) return power > 0 ? Variant("0") : Num();
        return ComplexText(std::polar(std::pow(std::abs(a), power), std::arg(a) * power), unit ? unit : 'i');
    }
    char other = 0;
    if (auto error = ReadComplex(args, 1, b, other)) return *error;
    if (unit && other && a.imag() != 0 && b.imag() != 0 && unit != other) return ErrorOf(cell_error::kValue);
    if (!unit) unit = other ? other : 'i';
    if (Kind == Binary::Sub) return ComplexText(a - b, unit);
    if (b == Complex(0, 0)) return Num();
    return ComplexText(a / b, unit);
}

// CONVERT(number, from, to): measures between units of one kind. A unit may take a decimal prefix (k, M,
// m, u, ...) where it is marked so, bits and bytes also a binary one (ki, Mi, ...); an area or a volume in
// metres takes the prefix squared or cubed. Temperatures convert with their offsets.
enum class Measure {
    Mass,
    Distance,
    Time,
    Pressure,
    Force,
    Energy,
    Power,
    Magnetism,
    Temperature,
    Volume,
    Area,
    Information,
    Speed
};

struct Unit {
    std::string_view name;
    Measure measure;
    double factor;  // the unit in the measure's base unit
    bool prefixes;
    int power = 1;  // 2 for areas and 3 for volumes that a prefix scales squared or cubed
};

constexpr Unit kUnits[] = {
    {"g", Measure::Mass, 1, true},
    {"sg", Measure::Mass, 14593.902937206364, false},
    {"lbm", Measure::Mass, 453.59237, false},
    {"u", Measure::Mass, 1.660538782e-24, true},
    {"ozm", Measure::Mass, 28.349523125, false},
    {"grain", Measure::Mass, 0.06479891, false},
    {"cwt", Measure::Mass, 45359.237, false},
    {"shweight", Measure::Mass, 45359.237, false},
    {"uk_cwt", Measure::Mass, 50802.34544, false},
    {"lcwt", Measure::Mass, 50802.34544, false},
    {"stone", Measure::Mass, 6350.29318, false},
    {"ton", Measure::Mass, 907184.74, false},
    {"uk_ton", Measure::Mass, 1016046.9088, false},
    {"LTON", Measure::Mass, 1016046.9088, false},
    {"m", Measure::Distance, 1, true},
    {"mi", Measure::Distance, 1609.344, false},
    {"Nmi", Measure::Distance, 1852, false},
    {"in", Measure::Distance, 0.0254, false},
    {"ft", Measure::Distance, 0.3048, false},
    {"yd", Measure::Distance, 0.9144, false},
    {"ang", Measure::Distance, 1e-10, true},
    {"ell", Measure::Distance, 1.143, false},
    {"ly", Measure::Distance, 9.4607304725808e15, true},
    {"parsec", Measure::Distance, 3.08567758128155e16, true},
    {"pc", Measure::Distance, 3.08567758128155e16, true},
    {"Picapt", Measure::Distance, 0.0254 / 72, false},
    {"Pica", Measure::Distance, 0.0254 / 72, false},
    {"pica", Measure::Distance, 0.0254 / 6, false},
    {"survey_mi", Measure::Distance, 1609.3472186944373, false},
    {"yr", Measure::Time, 31557600, false},
    {"day", Measure::Time, 86400, false},
    {"d", Measure::Time, 86400, false},
    {"hr", Measure::Time, 3600, false},
    {"mn", Measure::Time, 60, false},
    {"min", Measure::Time, 60, false},
    {"sec", Measure::Time, 1, true},
    {"s", Measure::Time, 1, true},
    {"Pa", Measure::Pressure, 1, true},
    {"p", Measure::Pressure, 1, true},
    {"atm", Measure::Pressure, 101325, true},
    {"at", Measure::Pressure, 101325, true},
    {"mmHg", Measure::Pressure, 133.322368421053, true},
    {"psi", Measure::Pressure, 6894.75729316836, false},
    {"Torr", Measure::Pressure, 133.322368421053, false},
    {"N", Measure::Force, 1, true},
    {"dyn", Measure::Force, 1e-5, true},
    {"dy", Measure::Force, 1e-5, true},
    {"lbf", Measure::Force, 4.4482216152605, false},
    {"pond", Measure::Force, 0.00980665, true},
    {"J", Measure::Energy, 1, true},
    {"e", Measure::Energy, 1e-7, true},
    {"c", Measure::Energy, 4.184, true},
    {"cal", Measure::Energy, 4.1868, true},
    {"eV", Measure::Energy, 1.602176487e-19, true},
    {"ev", Measure::Energy, 1.602176487e-19, true},
    {"HPh", Measure::Energy, 2684519.5376961729, false},
    {"hh", Measure::Energy, 2684519.5376961729, false},
    {"Wh", Measure::Energy, 3600, true},
    {"wh", Measure::Energy, 3600, true},
    {"flb", Measure::Energy, 0.0421401100938048, false},
    {"BTU", Measure::Energy, 1055.05585262, false},
    {"btu", Measure::Energy, 1055.05585262, false},
    {"HP", Measure::Power, 745.69987158227022, false},
    {"h", Measure::Power, 745.69987158227022, false},
    {"PS", Measure::Power, 735.49875, false},
    {"W", Measure::Power, 1, true},
    {"w", Measure::Power, 1, true},
    {"T", Measure::Magnetism, 1, true},
    {"ga", Measure::Magnetism, 1e-4, true},
    {"C", Measure::Temperature, 1, false},
    {"cel", Measure::Temperature, 1, false},
    {"F", Measure::Temperature, 1, false},
    {"fah", Measure::Temperature, 1, false},
    {"K", Measure::Temperature, 1, true},
    {"kel", Measure::Temperature, 1, true},
    {"Rank", Measure::Temperature, 1, false},
    {"Reau", Measure::Temperature, 1, false},
    {"tsp", Measure::Volume, 4.92892159375e-6, false},
    {"tspm", Measure::Volume, 5e-6, false},
    {"tbs", Measure::Volume, 1.478676478125e-5, false},
    {"oz", Measure::Volume, 2.95735295625e-5, false},
    {"cup", Measure::Volume, 2.365882365e-4, false},
    {"pt", Measure::Volume, 4.73176473e-4, false},
    {"us_pt", Measure::Volume, 4.73176473e-4, false},
    {"uk_pt", Measure::Volume, 5.6826125e-4, false},
    {"qt", Measure::Volume, 9.46352946e-4, false},
    {"uk_qt", Measure::Volume, 1.1365225e-3, false},
    {"gal", Measure::Volume, 3.785411784e-3, false},
    {"uk_gal", Measure::Volume, 4.54609e-3, false},
    {"l", Measure::Volume, 1e-3, true},
    {"L", Measure::Volume, 1e-3, true},
    {"lt", Measure::Volume, 1e-3, true},
    {"m3", Measure::Volume, 1, true, 3},
    {"ft3", Measure::Volume, 0.028316846592, false},
    {"in3", Measure::Volume, 1.6387064e-5, false},
    {"yd3", Measure::Volume, 0.764554857984, false},
    {"barrel", Measure::Volume, 0.158987294928, false},
    {"bushel", Measure::Volume, 0.03523907016688, false},
    {"m2", Measure::Area, 1, true, 2},
    {"ha", Measure::Area, 10000, false},
    {"ar", Measure::Area, 100, true},
    {"ft2", Measure::Area, 0.09290304, false},
    {"in2", Measure::Area, 6.4516e-4, false},
    {"yd2", Measure::Area, 0.83612736, false},
    {"mi2", Measure::Area, 2589988.110336, false},
    {"Nmi2", Measure::Area, 3429904, false},
    {"uk_acre", Measure::Area, 4046.8564224, false},
    {"us_acre", Measure::Area, 4046.8726098742513, false},
    {"Morgen", Measure::Area, 2500, false},
    {"bit", Measure::Information, 1, true},
    {"byte", Measure::Information, 8, true},
    {"m/s", Measure::Speed, 1, true},
    {"m/sec", Measure::Speed, 1, true},
    {"m/h", Measure::Speed, 1.0 / 3600, true},
    {"m/hr", Measure::Speed, 1.0 / 3600, true},
    {"mph", Measure::Speed, 0.44704, false},
    {"kn", Measure::Speed, 1852.0 / 3600, false},
    {"admkn", Measure::Speed, 1853.184 / 3600, false},
};

constexpr std::pair<std::string_view, double> kPrefixes[] = {
    {"Y", 1e24}, {"Z", 1e21}, {"E", 1e18},  {"P", 1e15},  {"T", 1e12},  {"G", 1e9},   {"M", 1e6},
    {"k", 1e3},  {"h", 1e2},  {"da", 1e1},  {"e", 1e1},   {"d", 1e-1},  {"c", 1e-2},  {"m", 1e-3},
    {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}, {"a", 1e-18}, {"z", 1e-21}, {"y", 1e-24},
};
constexpr std::pair<std::string_view, double> kBinaryPrefixes[] = {
    {"ki", 1024.0},
    {"Mi", 1048576.0},
    {"Gi", 1073741824.0},
    {"Ti", 1099511627776.0},
    {"Pi", 1125899906842624.0},
    {"Ei", 1152921504606846976.0},
    {"Zi", 1180591620717411303424.0},
    {"Yi", 1208925819614629174706176.0},
};

struct FoundUnit {
    const Unit* unit = nullptr;
    double scale = 1;
};

// The unit as written, exactly first, else a prefix and a unit that takes one.
std::optional<FoundUnit> FindUnit(std::string_view name) {
    for (const Unit& unit : kUnits)
        if (unit.name == name) return FoundUnit{&unit, 1};
    const auto withPrefix = [&](std::string_view prefix, double scale) -> std::optional<FoundUnit> {
        if (!name.starts_with(prefix)) return std::nullopt;
        const std::string_view rest = name.substr(prefix.size());
        for (const Unit& unit : kUnits)
            if (unit.prefixes && unit.name == rest) return FoundUnit{&unit, std::pow(scale, unit.power)};
        return std::nullopt;
    };
    for (const auto& [prefix, scale] : kBinaryPrefixes)
        if (auto found = withPrefix(prefix, scale); found && found->unit->measure == Measure::Information) return found;
    for (const auto& [prefix, scale] : kPrefixes)
        if (auto found = withPrefix(prefix, scale)) return found;
    return std::nullopt;
}

// A temperature in kelvin, and from kelvin.
double ToKelvin(std::string_view unit, double value) {
    if (unit == "C" || unit == "cel") return value + 273.15;
    if (unit == "F" || unit == "fah") return (value - 32) * 5 / 9 + 273.15;
    if (unit == "Rank") return value * 5 / 9;
    if (unit == "Reau") return value * 1.25 + 273.15;
    return value;
}

double FromKelvin(std::string_view unit, double kelvin) {
    if (unit == "C" || unit == "cel") return kelvin - 273.15;
    if (unit == "F" || unit == "fah") return (kelvin - 273.15) * 9 / 5 + 32;
    if (unit == "Rank") return kelvin * 9 / 5;
    if (unit == "Reau") return (kelvin - 273.15) / 1.25;
    return kelvin;
}

Operand ConvertUnits(Arguments& args) {
    double number = 0;
    std::string from, to;
    if (auto error = args.Read(number, from, to)) return *error;
    const auto source = FindUnit(from), target = FindUnit(to);
    if (!source || !target || source->unit->measure != target->unit->measure) return ErrorOf(cell_error::kNA);
    if (source->unit->measure == Measure::Temperature) {
        const double kelvin = ToKelvin(source->unit->name, number * source->scale);
        return NumberResult(FromKelvin(target->unit->name, kelvin) / target->scale);
    }
    return NumberResult(number * source->unit->factor * source->scale / (target->unit->factor * target->scale));
}

constexpr FunctionSpec kEngineering[] = {
    {"BIN2DEC", Convert<2, 10>, 1, 1, kElementwise},
    {"BIN2HEX", Convert<2, 16>, 1, 2, kElementwise},
    {"BIN2OCT", Convert<2, 8>, 1, 2, kElementwise},
    {"OCT2BIN", Convert<8, 2>, 1, 2, kElementwise},
    {"OCT2DEC", Convert<8, 10>, 1, 1, kElementwise},
    {"OCT2HEX", Convert<8, 16>, 1, 2, kElementwise},
    {"HEX2BIN", Convert<16, 2>, 1, 2, kElementwise},
    {"HEX2DEC", Convert<16, 10>, 1, 1, kElementwise},
    {"HEX2OCT", Convert<16, 8>, 1, 2, kElementwise},
    {"DEC2BIN", Convert<10, 2>, 1, 2, kElementwise},
    {"DEC2HEX", Convert<10, 16>, 1, 2, kElementwise},
    {"DEC2OCT", Convert<10, 8>, 1, 2, kElementwise},
    {"BASE", Base, 2, 3, kElementwise | kNewer},
    {"DECIMAL", Decimal, 2, 2, kElementwise | kNewer},
    {"ROMAN", Roman, 1, 2, kElementwise},
    {"ARABIC", Arabic, 1, 1, kElementwise | kNewer},
    {"BITAND", Bits<Bitwise::And>, 2, 2, kElementwise | kNewer},
    {"BITOR", Bits<Bitwise::Or>, 2, 2, kElementwise | kNewer},
    {"BITXOR", Bits<Bitwise::Xor>, 2, 2, kElementwise | kNewer},
    {"BITLSHIFT", Shift<true>, 2, 2, kElementwise | kNewer},
    {"BITRSHIFT", Shift<false>, 2, 2, kElementwise | kNewer},
    {"DELTA", Delta, 1, 2, kElementwise},
    {"CONVERT", ConvertUnits, 3, 3, kElementwise},
    {"GESTEP", GeStep, 1, 2, kElementwise},
    {"BESSELI", BesselFunction<Bessel::I>, 2, 2, kElementwise},
    {"BESSELJ", BesselFunction<Bessel::J>, 2, 2, kElementwise},
    {"BESSELK", BesselFunction<Bessel::K>, 2, 2, kElementwise},
    {"BESSELY", BesselFunction<Bessel::Y>, 2, 2, kElementwise},
    {"COMPLEX", ComplexOf, 2, 3, kElementwise},
    {"IMREAL", ComplexPartOf<Part::Real>, 1, 1, kElementwise},
    {"IMAGINARY", ComplexPartOf<Part::Imaginary>, 1, 1, kElementwise},
    {"IMABS", ComplexPartOf<Part::Absolute>, 1, 1, kElementwise},
    {"IMARGUMENT", ComplexPartOf<Part::Argument>, 1, 1, kElementwise},
    {"IMCONJUGATE", ComplexUnary<Unary::Conjugate>, 1, 1, kElementwise},
    {"IMEXP", ComplexUnary<Unary::Exp>, 1, 1, kElementwise},
    {"IMLN", ComplexUnary<Unary::Ln>, 1, 1, kElementwise},
    {"IMLOG10", ComplexUnary<Unary::Log10>, 1, 1, kElementwise},
    {"IMLOG2", ComplexUnary<Unary::Log2>, 1, 1, kElementwise},
    {"IMSQRT", ComplexUnary<Unary::Sqrt>, 1, 1, kElementwise},
    {"IMSIN", ComplexUnary<Unary::Sin>, 1, 1, kElementwise},
    {"IMCOS", ComplexUnary<Unary::Cos>, 1, 1, kElementwise},
    {"IMTAN", ComplexUnary<Unary::Tan>, 1, 1, kElementwise},
    {"IMSINH", ComplexUnary<Unary::Sinh>, 1, 1, kElementwise},
    {"IMCOSH", ComplexUnary<Unary::Cosh>, 1, 1, kElementwise},
    {"IMSEC", ComplexUnary<Unary::Sec>, 1, 1, kElementwise},
    {"IMCSC", ComplexUnary<Unary::Csc>, 1, 1, kElementwise},
    {"IMCOT", ComplexUnary<Unary::Cot>, 1, 1, kElementwise},
    {"IMSECH", ComplexUnary<Unary::Sech>, 1, 1, kElementwise},
    {"IMCSCH", ComplexUnary<Unary::Csch>, 1, 1, kElementwise},
    {"IMSUM", ComplexFold<false>, 1, kAnyCount},
    {"IMPRODUCT", ComplexFold<true>, 1, kAnyCount},
    {"IMSUB", ComplexBinary<Binary::Sub>, 2, 2, kElementwise},
    {"IMDIV", ComplexBinary<Binary::Div>, 2, 2, kElementwise},
    {"IMPOWER", ComplexBinary<Binary::Power>, 2, 2, kElementwise},
};

}  // namespace

std::span<const FunctionSpec> EngineeringFunctions() { return kEngineering; }

}  // namespace torvane::suite
