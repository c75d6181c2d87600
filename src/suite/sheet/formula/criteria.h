// The criteria of SUMIF, COUNTIF, AVERAGEIF and their plural forms: a value, or a text with a comparison in
// front (">5", "<>done", "=") and wildcards in what it compares texts with ("a*", "b?", "~*" for a star).
// A number matches numbers equal to it; a text that reads as a number matches those numbers and the texts
// equal to it; other texts match texts without regard to letter case; "" and "=" match empty cells, "<>"
// every cell that holds something.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_operand.h"
#include "suite/sheet/model/date_serial.h"

namespace torvane::suite {

class Criterion {
public:
    Criterion(const Variant& criterion, DateSystem dates);

    // Whether the value of a cell matches; Empty stands for an empty cell.
    [[nodiscard]] bool Matches(const Variant& value) const;
    // The places of the index that may match, in order: every place that matches is among them. Nothing
    // for a criterion that the index does not narrow (an order, wildcards, an empty text, a truth value).
    [[nodiscard]] std::optional<std::vector<int64_t>> Candidates(const CriteriaIndex& index) const;

private:
    enum class Op : uint8_t { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    enum class Kind : uint8_t { Number, Text, Boolean, Error, Empty };

    bool Equals(const Variant& value) const;
    bool Orders(const Variant& value) const;

    Op op_ = Op::Equal;
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    bool boolean_ = false;
    int32_t error_ = 0;
    bool textIsNumber_ = false;
    bool wildcards_ = false;
    std::string text_;    // as written, for a text, or a number written as text
    std::string folded_;  // upper case, for comparing
};

// Whether text matches pattern, both in upper case: * for any run of characters, ? for one, ~ before
// either (or before ~) for the character itself.
[[nodiscard]] bool MatchesWildcards(std::string_view text, std::string_view pattern);
// Whether the pattern holds a wildcard at all.
[[nodiscard]] bool HasWildcards(std::string_view pattern);

class Arguments;

// An area (or array) with the criterion its cells are to meet.
struct CriteriaArea {
    Operand range;
    Criterion criterion;
};

// Calls match(row, column) for every place, counted from the areas' top-left corners, at which each area's
// cell meets its area's criterion. The areas must be of one size (#VALUE! otherwise, as the answer); bounds
// holds areas that the caller reads at the same places, so that the walk covers the rows they use. Places
// where every area is empty, below the rows in use, are not visited but counted into skippedEmpty.
std::optional<Variant> ForEachMatch(FormulaEvaluator& evaluator, std::span<const CriteriaArea> areas,
                                    std::span<const Area> bounds, int64_t& skippedEmpty,
                                    const std::function<void(int32_t row, int32_t column)>& match);

// The rows and columns of an area or array; 1 by 1 for a single value.
[[nodiscard]] std::pair<int32_t, int32_t> ShapeOf(const Operand& operand);
// Whether the operand is an area or an array, as criteria ranges are.
[[nodiscard]] bool IsRange(const Operand& operand);
// The ranges and criteria of the arguments from first on: range, criterion, range, criterion, ... An
// argument that is no range, or a criterion that is an error value, is the answer.
[[nodiscard]] std::optional<Variant> CriteriaPairs(Arguments& args, size_t first, std::vector<CriteriaArea>& pairs,
                                                   size_t count = static_cast<size_t>(-1));
// The argument as an area of the size of like from the argument's top-left cell, as SUMIF takes its sum range;
// like itself where the argument is left out; empty for what is no area.
[[nodiscard]] std::optional<Operand> SizedLike(Arguments& args, size_t index, const Operand& like);

// The numbers of values where the criteria hold, and at how many places they hold.
struct Matched {
    AreaSummary summary;
    int64_t places = 0;
};
[[nodiscard]] std::optional<Variant> SumWhere(Arguments& args, const std::vector<CriteriaArea>& pairs,
                                              const Operand& values, Matched& matched);

}  // namespace torvane::suite
