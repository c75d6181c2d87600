// Database functions: DSUM, DCOUNT and their kin aggregate one column (the field, named by its heading or
// numbered from 1) of the rows of a table, headings in its first row, that meet a criteria area. The
// criteria area's first row names columns of the table; the conditions of one of its rows must all hold,
// and a row of the table counts when any row of conditions holds. A condition is written as for SUMIF.
#include <algorithm>
#include <cmath>

#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/function_support.h"
#include "suite/sheet/formula/number_statistics.h"

namespace torvane::suite {
namespace {

using namespace function_flag;

std::optional<Matrix> TableOf(Arguments& args, size_t index) {
    const Operand& operand = args[index];
    if (std::holds_alternative<Variant>(operand)) return std::nullopt;
    return args.Evaluator().ToMatrix(operand);
}

// The column of the table that the field argument names; empty when none.
std::optional<int32_t> FieldColumn(const ValueMatrix& table, const Variant& field) {
    if (field.IsString()) {
        for (int32_t column = 0; column < table.Columns(); ++column) {
            const Variant& heading = table.At(0, column);
            if (heading.IsString() && CompareTexts(heading.StringValue(), field.StringValue()) == 0) return column;
        }
        return std::nullopt;
    }
    const NumberOrError number = AsNumber(field);
    if (number.error) return std::nullopt;
    const double column = Whole(number.value);
    if (column < 1 || column > table.Columns()) return std::nullopt;
    return int32_t(column) - 1;
}

struct Condition {
    int32_t column;
    Criterion criterion;
};

// The values of the field in the rows of the table that meet the criteria; every row's when the field is
// left out (for DCOUNT and DCOUNTA, which then count rows).
std::optional<Variant> MatchingValues(Arguments& args, bool fieldOptional, std::vector<Variant>& values) {
    const auto table = TableOf(args, 0);
    const auto criteria = TableOf(args, 2);
    if (!table || !criteria) return ErrorOf(cell_error::kValue);
    std::optional<int32_t> field;
    if (args.Has(1)) {
        const Variant name = args.Value(1);
        if (auto error = ErrorIn(name)) return error;
        field = FieldColumn(**table, name);
        if (!field) return ErrorOf(cell_error::kValue);
    } else if (!fieldOptional) {
        return ErrorOf(cell_error::kValue);
    }
    // Headings alone, without a row of conditions, select nothing that could be meant.
    if ((*criteria)->Rows() < 2) return ErrorOf(cell_error::kValue);
    const DateSystem dates = args.Evaluator().Dates();
    std::vector<std::vector<Condition>> alternatives;
    for (int32_t row = 1; row < (*criteria)->Rows(); ++row) {
        std::vector<Condition> conditions;
        for (int32_t column = 0; column < (*criteria)->Columns(); ++column) {
            const Variant& condition = (*criteria)->At(row, column);
            if (condition.IsEmpty()) continue;
            if (auto error = ErrorIn(condition)) return error;
            const auto target = FieldColumn(**table, (*criteria)->At(0, column));
            if (!target || !(*criteria)->At(0, column).IsString()) return ErrorOf(cell_error::kValue);
            conditions.push_back({*target, Criterion(condition, dates)});
        }
        alternatives.push_back(std::move(conditions));
    }
    args.Evaluator().Charge(uint64_t((*table)->Rows()) * (alternatives.size() + 1));
    for (int32_t row = 1; row < (*table)->Rows(); ++row) {
        bool meets = false;
        for (const auto& conditions : alternatives) {
            bool all = true;
            for (const Condition& condition : conditions)
                if (!condition.criterion.Matches((*table)->At(row, condition.column))) {
                    all = false;
                    break;
                }
            if (all) {
                meets = true;
                break;
            }
        }
        if (meets) values.push_back(field ? (*table)->At(row, *field) : Variant(true));
    }
    return std::nullopt;
}

enum class Database { Sum, Count, CountA, Average, Max, Min, Product, StDev, StDevP, Var, VarP, Get };

template <Database Kind>
Operand DatabaseFunction(Arguments& args) {
    std::vector<Variant> values;
    const bool counts = Kind == Database::Count || Kind == Database::CountA;
    if (auto error = MatchingValues(args, counts, values)) return *error;
    if (Kind == Database::CountA) {
        double count = 0;
        for (const Variant& value : values) count += !value.IsEmpty();
        return count;
    }
    if (Kind == Database::Get) {
        if (values.empty()) return ErrorOf(cell_error::kValue);
        if (values.size() > 1) return ErrorOf(cell_error::kNum);
        return values.front().IsEmpty() ? Variant(0.0) : values.front();
    }
    std::vector<double> numbers;
    for (const Variant& value : values) {
        if (Kind == Database::Count && !args.Has(1)) {
            numbers.push_back(0);
            continue;
        }
        if (value.Type() == VarType::Double) numbers.push_back(value.DoubleValue());
    }
    const auto spread = [&](bool sample, bool root) -> Variant {
        const auto variance = VarianceOf(numbers, sample);
        if (!variance) return ErrorOf(cell_error::kDiv0);
        return NumberResult(root ? std::sqrt(*variance) : *variance);
    };
    switch (Kind) {
        case Database::Sum: return NumberResult(SumOf(numbers));
        case Database::Count: return double(numbers.size());
        case Database::Average: {
            const auto mean = MeanOf(numbers);
            return mean ? NumberResult(*mean) : ErrorOf(cell_error::kDiv0);
        }
        case Database::Max: return numbers.empty() ? 0.0 : *std::max_element(numbers.begin(), numbers.end());
        case Database::Min: return numbers.empty() ? 0.0 : *std::min_element(numbers.begin(), numbers.end());
        case Database::Product: {
            if (numbers.empty()) return 0.0;
            double product = 1;
            for (double number : numbers) product *= number;
            return NumberResult(product);
        }
        case Database::StDev: return spread(true, true);
        case Database::StDevP: return spread(false, true);
        case Database::Var: return spread(true, false);
        case Database::VarP: return spread(false, false);
        default: return ErrorOf(cell_error::kValue);
    }
}

constexpr FunctionSpec kDatabase[] = {
    {"DSUM", DatabaseFunction<Database::Sum>, 3, 3},         {"DCOUNT", DatabaseFunction<Database::Count>, 3, 3},
    {"DCOUNTA", DatabaseFunction<Database::CountA>, 3, 3},   {"DAVERAGE", DatabaseFunction<Database::Average>, 3, 3},
    {"DMAX", DatabaseFunction<Database::Max>, 3, 3},         {"DMIN", DatabaseFunction<Database::Min>, 3, 3},
    {"DPRODUCT", DatabaseFunction<Database::Product>, 3, 3}, {"DSTDEV", DatabaseFunction<Database::StDev>, 3, 3},
    {"DSTDEVP", DatabaseFunction<Database::StDevP>, 3, 3},   {"DVAR", DatabaseFunction<Database::Var>, 3, 3},
    {"DVARP", DatabaseFunction<Database::VarP>, 3, 3},       {"DGET", DatabaseFunction<Database::Get>, 3, 3},
};

}  // namespace

std::span<const FunctionSpec> DatabaseFunctions() { return kDatabase; }

}  // namespace torvane::suite
