#include "suite/sheet/formula/criteria.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "suite/sheet/formula/formula_values.h"
#include "suite/sheet/formula/function_library.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_input.h"

namespace torvane::suite {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the character at the start of the text.
size_t CharacterLength(std::string_view text) {
    size_t length = 1;
    while (length < text.size() && IsContinuation(text[length])) ++length;
    return length;
}

}  // namespace

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?~") != std::string_view::npos; }

bool MatchesWildcards(std::string_view text, std::string_view pattern) {
    // Iterative matching with one point to return to after the last star: linear for patterns of one star,
    // and never worse than text times pattern.
    size_t t = 0, p = 0;
    size_t starPattern = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char c = pattern[p];
            if (c == '*') {
                starPattern = ++p;
                starText = t;
                continue;
            }
            if (c == '?') {
                t += CharacterLength(text.substr(t));
                ++p;
                continue;
            }
            size_t literal = p;
            if (c == '~' && p + 1 < pattern.size() &&
                (pattern[p + 1] == '*' || pattern[p + 1] == '?' || pattern[p + 1] == '~'))
                literal = p + 1;
            const size_t length = CharacterLength(pattern.substr(literal));
            if (text.substr(t, length) == pattern.substr(literal, length)) {
                t += length;
                p = literal + length;
                continue;
            }
        }
        if (starPattern == std::string_view::npos) return false;
        starText += CharacterLength(text.substr(starText));
        t = starText;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

Criterion::Criterion(const Variant& criterion, DateSystem dates) {
    switch (criterion.Type()) {
        case VarType::Empty:
            // An empty cell given as the criterion stands for 0.
            kind_ = Kind::Number;
            return;
        case VarType::Double:
            kind_ = Kind::Number;
            number_ = criterion.DoubleValue();
            return;
        case VarType::Boolean:
            kind_ = Kind::Boolean;
            boolean_ = criterion.BoolValue();
            return;
        case VarType::Error:
            kind_ = Kind::Error;
            error_ = criterion.ErrorCode();
            return;
        default: break;
    }
    std::string_view text = criterion.IsString() ? std::string_view(criterion.StringValue()) : std::string_view();
    static constexpr std::pair<std::string_view, Op> kOps[] = {
        {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"<>", Op::NotEqual},
        {"=", Op::Equal},      {"<", Op::Less},          {">", Op::Greater},
    };
    for (const auto& [prefix, op] : kOps)
        if (text.starts_with(prefix)) {
            op_ = op;
            text.remove_prefix(prefix.size());
            break;
        }
    text_ = std::string(text);
    folded_ = FoldName(text);
    if (text.empty()) {
        kind_ = Kind::Empty;
        return;
    }
    if (const auto number = ReadNumberInput(text, dates)) {
        kind_ = Kind::Number;
        number_ = number->value;
        textIsNumber_ = true;
        return;
    }
    if (folded_ == "TRUE" || folded_ == "FALSE") {
        kind_ = Kind::Boolean;
        boolean_ = folded_ == "TRUE";
        return;
    }
    if (const auto code = ErrorValueCode(text)) {
        kind_ = Kind::Error;
        error_ = *code;
        return;
    }
    kind_ = Kind::Text;
    wildcards_ = HasWildcards(folded_);
}

namespace {

// Whether a text in upper case is folded: as FoldName(text) == folded, without making the folded copy for
// a text of ASCII alone, which is what most cells hold and what a conditional sum compares most often.
bool EqualsFolded(std::string_view text, std::string_view folded) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return FoldName(text) == folded;
    if (text.size() != folded.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != folded[i]) return false;
    }
    return true;
}

}  // namespace

bool Criterion::Equals(const Variant& value) const {
    switch (kind_) {
        case Kind::Empty: return value.IsEmpty() || (value.IsString() && value.StringValue().empty());
        case Kind::Number:
            if (value.Type() == VarType::Double) return ApproxEqual(value.DoubleValue(), number_);
            // A number written as text also matches that very text: "1" matches a cell holding the text 1.
            return textIsNumber_ && value.IsString() && FoldName(value.StringValue()) == folded_;
        case Kind::Boolean: return value.Type() == VarType::Boolean && value.BoolValue() == boolean_;
        case Kind::Error: return value.Type() == VarType::Error && value.ErrorCode() == error_;
        case Kind::Text: {
            if (!value.IsString()) return false;
            if (!wildcards_) return EqualsFolded(value.StringValue(), folded_);
            const std::string folded = FoldName(value.StringValue());
            return wildcards_ ? MatchesWildcards(folded, folded_) : folded == folded_;
        }
    }
    return false;
}

bool Criterion::Orders(const Variant& value) const {
    int order = 0;
    switch (kind_) {
        case Kind::Number:
            if (value.Type() != VarType::Double) return false;
            order = CompareNumbers(value.DoubleValue(), number_);
            break;
        case Kind::Text:
        case Kind::Empty:
            if (!value.IsString()) return false;
            order = CompareTexts(value.StringValue(), text_);
            break;
        case Kind::Boolean:
            if (value.Type() != VarType::Boolean) return false;
            order = int(value.BoolValue()) - int(boolean_);
            break;
        case Kind::Error: return false;
    }
    switch (op_) {
        case Op::Less: return order < 0;
        case Op::Greater: return order > 0;
        case Op::LessEqual: return order <= 0;
        case Op::GreaterEqual: return order >= 0;
        default: return false;
    }
}

bool Criterion::Matches(const Variant& value) const {
    switch (op_) {
        case Op::Equal: return Equals(value);
        case Op::NotEqual:
            // "<>" alone matches every cell that holds something.
            if (kind_ == Kind::Empty) return !value.IsEmpty();
            return !Equals(value);
        default: return Orders(value);
    }
}

std::span<const std::pair<double, int64_t>> CriteriaIndex::NumbersNear(double number) const {
    const double margin = std::fabs(number) / (16777216.0 * 8388608.0);
    const auto low = std::lower_bound(numbers.begin(), numbers.end(), std::pair{number - margin, int64_t(-1)});
    auto high = low;
    while (high != numbers.end() && high->first <= number + margin) ++high;
    return {low, high};
}

std::optional<std::vector<int64_t>> Criterion::Candidates(const CriteriaIndex& index) const {
    if (op_ != Op::Equal || (kind_ != Kind::Text && kind_ != Kind::Number) || wildcards_) return std::nullopt;
    std::vector<int64_t> places;
    if (kind_ == Kind::Text || textIsNumber_)
        if (const auto found = index.texts.find(folded_); found != index.texts.end()) places = found->second;
    if (kind_ == Kind::Number) {
        std::vector<int64_t> numbers;
        for (const auto& [value, place] : index.NumbersNear(number_)) numbers.push_back(place);
        std::sort(numbers.begin(), numbers.end());
        std::vector<int64_t> merged;
        std::merge(places.begin(), places.end(), numbers.begin(), numbers.end(), std::back_inserter(merged));
        places = std::move(merged);
    }
    return places;
}

namespace {

// The value of an operand's cell at a place counted from its top-left corner, from the values that the
// recalculation keeps for an area where it keeps them: reading along a column is then sequential, where
// looking up each cell in the sheet would search its rows.
class PlaceReader {
public:
    PlaceReader(FormulaEvaluator& evaluator, const Operand& operand) : evaluator_(evaluator), operand_(operand) {
        if (const auto* area = std::get_if<Area>(&operand))
            kept_ = evaluator.KeptArray(*area);
        else if (const auto* matrix = std::get_if<Matrix>(&operand))
            kept_ = *matrix;
    }
    [[nodiscard]] const Variant& At(int32_t row, int32_t column) const {
        if (kept_) return kept_->At(row, column);
        if (const auto* area = std::get_if<Area>(&operand_))
            return evaluator_.CellValue(area->sheet, CellRef{area->first.row + row, area->first.column + column});
        return std::get<Variant>(operand_);
    }
    [[nodiscard]] const Matrix& Kept() const { return kept_; }

private:
    FormulaEvaluator& evaluator_;
    const Operand& operand_;
    Matrix kept_;
};

}  // namespace

std::pair<int32_t, int32_t> ShapeOf(const Operand& operand) {
    if (const auto* area = std::get_if<Area>(&operand)) return {area->Rows(), area->Columns()};
    if (const auto* matrix = std::get_if<Matrix>(&operand)) return {(*matrix)->Rows(), (*matrix)->Columns()};
    return {1, 1};
}

bool IsRange(const Operand& operand) { return !std::holds_alternative<Variant>(operand); }

std::optional<Variant> ForEachMatch(FormulaEvaluator& evaluator, std::span<const CriteriaArea> areas,
                                    std::span<const Area> bounds, int64_t& skippedEmpty,
                                    const std::function<void(int32_t row, int32_t column)>& match) {
    skippedEmpty = 0;
    if (areas.empty()) return Variant::Error(cell_error::kValue);
    const auto [rows, columns] = ShapeOf(areas.front().range);
    for (const CriteriaArea& area : areas)
        if (ShapeOf(area.range) != std::pair{rows, columns}) return Variant::Error(cell_error::kValue);
    std::vector<PlaceReader> readers;
    readers.reserve(areas.size());
    for (const CriteriaArea& area : areas) readers.emplace_back(evaluator, area.range);
    auto allMatch = [&](int32_t row, int32_t column, size_t skip) {
        for (size_t i = 0; i < areas.size(); ++i) {
            if (i == skip) continue;
            evaluator.Charge(1);
            if (!areas[i].criterion.Matches(readers[i].At(row, column))) return false;
        }
        return true;
    };
    // Walk the cells that hold something of an area whose criterion no empty cell meets: the others are
    // read only where it matches.
    const Variant empty;
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area* area = std::get_if<Area>(&areas[i].range);
        if (!area || areas[i].criterion.Matches(empty)) continue;
        // The cells equal to the criterion's value, from the index that many formulas share.
        if (const CriteriaIndex* index = evaluator.KeptIndex(*area))
            if (const auto places = areas[i].criterion.Candidates(*index)) {
                for (const int64_t place : *places) {
                    evaluator.Charge(1);
                    const auto row = static_cast<int32_t>(place / columns), column = static_cast<int32_t>(place % columns);
                    if (areas[i].criterion.Matches(readers[i].At(row, column)) && allMatch(row, column, i))
                        match(row, column);
                }
                return std::nullopt;
            }
        if (const Matrix& kept = readers[i].Kept()) {
            evaluator.Charge(kept->Values().size());
            for (int32_t row = 0; row < kept->KeptRows(); ++row)
                for (int32_t column = 0; column < kept->KeptColumns(); ++column) {
                    const Variant& value = kept->At(row, column);
                    if (!value.IsEmpty() && areas[i].criterion.Matches(value) && allMatch(row, column, i))
                        match(row, column);
                }
            return std::nullopt;
        }
        evaluator.ForEachValue(*area, [&](CellRef ref, const Variant& value) {
            const int32_t row = ref.row - area->first.row, column = ref.column - area->first.column;
            if (areas[i].criterion.Matches(value) && allMatch(row, column, i)) match(row, column);
        });
        return std::nullopt;
    }
    // Every criterion meets empty cells: each place counts, below the rows that any area uses as well.
    int32_t usedRows = 0;
    auto widen = [&](const Area& area) {
        const int32_t last = std::min(area.last.row, evaluator.Book().SheetAt(area.sheet).LastRow());
        usedRows = std::max(usedRows, last - area.first.row + 1);
    };
    for (const CriteriaArea& area : areas) {
        if (const auto* reference = std::get_if<Area>(&area.range))
            widen(*reference);
        else
            usedRows = rows;
    }
    for (const Area& area : bounds) widen(area);
    usedRows = std::clamp(usedRows, 0, rows);
    for (int32_t row = 0; row < usedRows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            if (allMatch(row, column, areas.size())) match(row, column);
    skippedEmpty = int64_t(rows - usedRows) * columns;
    return std::nullopt;
}

// The sum range of SUMIF: where it is given, an area of the criteria range's size from its top-left cell.
std::optional<Operand> SizedLike(Arguments& args, size_t index, const Operand& criteriaRange) {
    if (!args.Has(index)) return criteriaRange;
    const Operand& given = args[index];
    if (const auto* area = std::get_if<Area>(&given)) {
        const auto* criteria = std::get_if<Area>(&criteriaRange);
        const int32_t rows = criteria ? criteria->Rows() : std::get<Matrix>(criteriaRange)->Rows();
        const int32_t columns = criteria ? criteria->Columns() : std::get<Matrix>(criteriaRange)->Columns();
        Area sized{area->sheet, area->first,
                   CellRef{std::min(kMaxRows, area->first.row + rows - 1),
                           std::min(kMaxColumns, area->first.column + columns - 1)}};
        if (sized.Rows() != rows || sized.Columns() != columns) return std::nullopt;
        return Operand(sized);
    }
    if (std::holds_alternative<Matrix>(given)) return given;
    return std::nullopt;
}

// The criteria pairs of the arguments from first on: range, criterion, range, criterion, ...
std::optional<Variant> CriteriaPairs(Arguments& args, size_t first, std::vector<CriteriaArea>& pairs, size_t count) {
    const size_t end = std::min(args.Count(), count == static_cast<size_t>(-1) ? args.Count() : first + 2 * count);
    if ((end - first) % 2 != 0 || end <= first) return ErrorOf(cell_error::kValue);
    for (size_t index = first; index < end; index += 2) {
        const Operand& range = args[index];
        if (!IsRange(range)) return ErrorOf(cell_error::kValue);
        const Variant criterion = args.Value(index + 1);
        if (criterion.Type() == VarType::Error) return criterion;
        pairs.push_back({range, Criterion(criterion, args.Evaluator().Dates())});
    }
    return std::nullopt;
}

std::optional<Variant> SumWhere(Arguments& args, const std::vector<CriteriaArea>& pairs, const Operand& sumRange,
                                Matched& matched) {
    FormulaEvaluator& evaluator = args.Evaluator();
    std::vector<Area> bounds;
    if (const auto* area = std::get_if<Area>(&sumRange)) bounds.push_back(*area);
    int64_t skipped = 0;
    const PlaceReader values(evaluator, sumRange);
    auto error = ForEachMatch(evaluator, pairs, bounds, skipped, [&](int32_t row, int32_t column) {
        ++matched.places;
        const Variant& value = values.At(row, column);
        if (value.Type() == VarType::Double)
            matched.summary.AddNumber(value.DoubleValue());
        else if (value.Type() == VarType::Error && !matched.summary.firstError)
            matched.summary.firstError = value.ErrorCode();
    });
    matched.places += skipped;
    return error;
}

}  // namespace torvane::suite
