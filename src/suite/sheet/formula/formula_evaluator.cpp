#include "suite/sheet/formula/formula_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/formula_values.h"
#include "suite/sheet/formula/function_library.h"
#include "platform/automation/text.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {
namespace {

// [1]Sheet1!A1 names a sheet of a linked workbook.
bool IsExternal(const FormulaNode& node) { return !node.sheet.empty() && node.sheet.front() == '['; }

constexpr int kMaxNameDepth = 32;
// Levels of formula parts being evaluated at once, across the formulas that evaluating one calculates on
// the way (a formula reads a cell that INDIRECT names, which is calculated there and then): a tree is at
// most 200 levels deep, and this many keep the stack well inside its bounds.
constexpr int kMaxEvalDepth = 1000;
// An area handed to the hook becomes an array of its values; beyond this many cells it is refused.
constexpr int64_t kMaxHookArrayCells = 1 << 16;

Variant ArithmeticValue(BinaryOp op, double a, double b) {
    switch (op) {
        case BinaryOp::Add: return NumberResult(a + b);
        case BinaryOp::Subtract: return NumberResult(a - b);
        case BinaryOp::Multiply: return NumberResult(a * b);
        case BinaryOp::Divide: return b == 0 ? ErrorOf(cell_error::kDiv0) : NumberResult(a / b);
        case BinaryOp::Power:
            if (a == 0 && b == 0) return ErrorOf(cell_error::kNum);
            if (a == 0 && b < 0) return ErrorOf(cell_error::kDiv0);
            return NumberResult(std::pow(a, b));
        default: return ErrorOf(cell_error::kValue);
    }
}

bool Compared(BinaryOp op, int order) {
    switch (op) {
        case BinaryOp::Equal: return order == 0;
        case BinaryOp::NotEqual: return order != 0;
        case BinaryOp::Less: return order < 0;
        case BinaryOp::Greater: return order > 0;
        case BinaryOp::LessEqual: return order <= 0;
        default: return order >= 0;
    }
}

Variant ScalarBinary(BinaryOp op, const Variant& left, const Variant& right, DateSystem dates) {
    if (left.Type() == VarType::Error) return left;
    if (right.Type() == VarType::Error) return right;
    switch (op) {
        case BinaryOp::Concat: {
            TextOrError a = AsText(left), b = AsText(right);
            return TextResult(std::move(a.value) + b.value);
        }
        case BinaryOp::Equal:
        case BinaryOp::NotEqual:
        case BinaryOp::Less:
        case BinaryOp::Greater:
        case BinaryOp::LessEqual:
        case BinaryOp::GreaterEqual: return Compared(op, CompareValues(left, right));
        default: {
            if (left.Type() == VarType::Double && right.Type() == VarType::Double)
                return ArithmeticValue(op, left.DoubleValue(), right.DoubleValue());
            const NumberOrError a = AsNumber(left, dates), b = AsNumber(right, dates);
            if (a.error || b.error) return ErrorOf(a.error ? a.error : b.error);
            return ArithmeticValue(op, a.value, b.value);
        }
    }
}

bool IsScalar(const Operand& operand) {
    if (std::holds_alternative<Variant>(operand)) return true;
    if (const auto* area = std::get_if<Area>(&operand)) return area->IsSingleCell();
    return false;
}

}  // namespace

void AreaSummary::AddNumber(double number) {
    if (numbers == 0) min = max = number;
    min = std::min(min, number);
    max = std::max(max, number);
    ++numbers;
    const double total = sum + number;
    compensation += std::fabs(sum) >= std::fabs(number) ? (sum - total) + number : (number - total) + sum;
    sum = total;
}

void AreaSummary::Merge(const AreaSummary& other) {
    if (other.numbers == 0) return;
    const int64_t count = numbers + other.numbers;
    const double least = numbers ? std::min(min, other.min) : other.min;
    const double greatest = numbers ? std::max(max, other.max) : other.max;
    AddNumber(other.sum);
    AddNumber(other.compensation);
    numbers = count;
    min = least;
    max = greatest;
}

FormulaEvaluator::FormulaEvaluator(const Workbook& book, FunctionHook hook, const CalculationLimits& limits)
    : book_(book),
      hook_(std::move(hook)),
      limits_(limits),
      memory_(std::make_shared<MemoryBudget>(limits.maxMemoryBytes)) {}

void FormulaEvaluator::StartAccount() {
    work_ = 0;
    memory_ = std::make_shared<MemoryBudget>(limits_.maxMemoryBytes);
}

Variant FormulaEvaluator::Evaluate(std::string_view formula, size_t sheet) { return EvaluateText(formula, sheet, {}); }

Variant FormulaEvaluator::Evaluate(std::string_view formula, size_t sheet, CellRef cell) {
    return EvaluateText(formula, sheet, cell);
}

Variant FormulaEvaluator::EvaluateText(std::string_view formula, size_t sheet, std::optional<CellRef> cell) {
    FormulaTree tree;
    try {
        tree = FormulaParser::Parse(formula);
    } catch (const FormulaLexError&) {
        return ErrorOf(cell_error::kName);
    } catch (const FormulaParseError&) {
        return ErrorOf(cell_error::kName);
    }
    StartAccount();
    EvalContext context;
    context.sheet = sheet;
    context.cell = cell;
    return Evaluate(*tree, context);
}

Variant FormulaEvaluator::Evaluate(const FormulaNode& tree, size_t sheet) {
    StartAccount();
    EvalContext context;
    context.sheet = sheet;
    return Evaluate(tree, context);
}

struct FormulaEvaluator::ModeScope {
    ModeScope(FormulaEvaluator& evaluator, bool arrayMode)
        : evaluator(evaluator), depth(evaluator.nameDepth_), arrayModeBefore(evaluator.arrayMode_) {
        evaluator.arrayMode_ = arrayMode;
    }
    ~ModeScope() {
        evaluator.nameDepth_ = depth;
        evaluator.arrayMode_ = arrayModeBefore;
    }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

    FormulaEvaluator& evaluator;
    int depth;
    bool arrayModeBefore;
};

Variant FormulaEvaluator::Evaluate(const FormulaNode& tree, const EvalContext& context) {
    const ModeScope scope(*this, false);
    try {
        Variant value = ValueOf(Eval(tree, context), context);
        return value.IsEmpty() ? Variant(0.0) : value;
    } catch (const FormulaEvalError&) {
        return ErrorOf(cell_error::kRef);
    }
}

Matrix FormulaEvaluator::EvaluateArray(const FormulaNode& tree, const EvalContext& context) {
    const ModeScope scope(*this, true);
    try {
        return ToMatrix(Eval(tree, context));
    } catch (const FormulaEvalError&) {
        return ToMatrix(ErrorOf(cell_error::kRef));
    }
}

const Variant& FormulaEvaluator::FormulaCellValue(size_t, CellRef, const Cell& cell) { return cell.value; }

const FormulaNode* FormulaEvaluator::NameTree(const DefinedName& name) {
    auto& [text, tree] = nameTrees_[&name];
    if (!tree || text != name.value) {
        text = name.value;
        tree.reset();
        try {
            tree = FormulaParser::Parse(name.value);
        } catch (const FormulaLexError&) {
            // A name whose value is no formula keeps no tree, and evaluates as an unknown name.
        } catch (const FormulaParseError&) {
            // The same.
        }
    }
    return tree.get();
}

std::optional<std::pair<const DefinedName*, size_t>> FormulaEvaluator::ResolveName(const FormulaNode& node,
                                                                                   size_t sheet) {
    if (!node.sheet.empty()) {
        const auto named = SheetIndex(node.sheet);
        if (!named) return std::nullopt;
        const DefinedName* name = book_.SheetAt(*named).Names().Find(node.text);
        if (!name) return std::nullopt;
        return std::pair{name, *named};
    }
    const DefinedName* name = book_.ResolveName(sheet, node.text);
    if (!name) return std::nullopt;
    return std::pair{name, sheet};
}

std::optional<size_t> FormulaEvaluator::SheetIndex(std::string_view name) {
    if (auto it = sheetIndex_.find(name); it != sheetIndex_.end()) return it->second;
    const auto index = book_.FindSheet(name);
    if (index) sheetIndex_.emplace(std::string(name), *index);
    return index;
}

const Variant& FormulaEvaluator::CellValue(size_t sheet, CellRef ref) {
    static const Variant kEmpty;
    const Cell* cell = book_.SheetAt(sheet).Find(ref);
    if (!cell) return kEmpty;
    return cell->formula.empty() ? cell->value : FormulaCellValue(sheet, ref, *cell);
}

Variant FormulaEvaluator::ValueOf(const Operand& operand, const EvalContext& context) {
    if (const auto* value = std::get_if<Variant>(&operand)) return *value;
    if (const auto* matrix = std::get_if<Matrix>(&operand)) return (*matrix)->At(0, 0);
    const Area& area = std::get<Area>(operand);
    if (area.IsSingleCell()) return CellValue(area.sheet, area.first);
    // A whole area where one value belongs gives the cell in the formula's own row or column.
    if (context.cell) {
        const CellRef at = *context.cell;
        if (area.Columns() == 1 && at.row >= area.first.row && at.row <= area.last.row)
            return CellValue(area.sheet, CellRef{at.row, area.first.column});
        if (area.Rows() == 1 && at.column >= area.first.column && at.column <= area.last.column)
            return CellValue(area.sheet, CellRef{area.first.row, at.column});
    }
    return ErrorOf(cell_error::kValue);
}

AreaSummary FormulaEvaluator::Summarize(FormulaEvaluator& evaluator, const Area& area) {
    AreaSummary summary;
    evaluator.ForEachValue(area, [&](CellRef, const Variant& value) {
        switch (value.Type()) {
            case VarType::Double: summary.AddNumber(value.DoubleValue()); break;
            case VarType::Error:
                if (!summary.firstError) summary.firstError = value.ErrorCode();
                break;
            case VarType::String:
                if (value.StringValue().empty()) ++summary.emptyTexts;
                break;
            default: break;
        }
        ++summary.values;
    });
    return summary;
}

AreaSummary FormulaEvaluator::Summary(const Area& area) {
    if (const AreaSummary* kept = KeptSummary(area)) return *kept;
    return Summarize(*this, area);
}

std::shared_ptr<ValueMatrix> FormulaEvaluator::NewMatrix(int32_t rows, int32_t columns) {
    return NewMatrix(rows, columns, rows, columns);
}

std::shared_ptr<ValueMatrix> FormulaEvaluator::NewMatrix(int32_t rows, int32_t columns, int32_t keptRows,
                                                         int32_t keptColumns) {
    const uint64_t bytes = uint64_t(keptRows) * uint64_t(keptColumns) * sizeof(Variant) + sizeof(ValueMatrix);
    memory_->Take(bytes);
    Charge(uint64_t(keptRows) * uint64_t(keptColumns));
    std::shared_ptr<MemoryBudget> budget = memory_;
    try {
        return std::shared_ptr<ValueMatrix>(new ValueMatrix(rows, columns, keptRows, keptColumns),
                                            [budget, bytes](ValueMatrix* matrix) {
                                                budget->Give(bytes);
                                                delete matrix;
                                            });
    } catch (...) {
        budget->Give(bytes);
        throw;
    }
}

Area FormulaEvaluator::UsedPart(const Area& area) const {
    const Sheet& sheet = book_.SheetAt(area.sheet);
    Area used = area;
    used.last.row = std::max(area.first.row, std::min(area.last.row, sheet.LastRow()));
    if (used.Columns() > 1024) {
        int32_t lastColumn = area.first.column;
        sheet.ForEachCellIn(used.first, used.last,
                            [&](CellRef ref, const Cell&) { lastColumn = std::max(lastColumn, ref.column); });
        used.last.column = lastColumn;
    }
    return used;
}

Matrix FormulaEvaluator::ToMatrix(const Operand& operand) {
    if (const auto* matrix = std::get_if<Matrix>(&operand)) return *matrix;
    if (const auto* value = std::get_if<Variant>(&operand)) {
        auto single = NewMatrix(1, 1);
        single->At(0, 0) = *value;
        return single;
    }
    const Area& area = std::get<Area>(operand);
    if (Matrix kept = KeptMatrix(area)) return kept;
    const Area used = UsedPart(area);
    auto matrix = NewMatrix(area.Rows(), area.Columns(), used.Rows(), used.Columns());
    ForEachValue(used, [&](CellRef ref, const Variant& value) {
        matrix->At(ref.row - used.first.row, ref.column - used.first.column) = value;
    });
    return matrix;
}

Operand FormulaEvaluator::Eval(const FormulaNode& node, const EvalContext& context) {
    Charge(1);
    if (evalDepth_ >= kMaxEvalDepth) throw FormulaEvalError("formulas nested too deeply");
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(evalDepth_);
    switch (node.kind) {
        case NodeKind::Number: return Variant(node.number);
        case NodeKind::Text: return Variant(node.text);
        case NodeKind::Boolean: return Variant(node.boolean);
        case NodeKind::Error: return ErrorOf(node.code);
        case NodeKind::Missing: return Variant();
        case NodeKind::Array: return ArrayValue(node);
        case NodeKind::Reference: return Reference(node, context);
        case NodeKind::Name: return Name(node, context);
        case NodeKind::Negate:
        case NodeKind::Percent: return Unary(node, context);
        case NodeKind::Binary: return BinaryValue(node, context);
        case NodeKind::Call: return Call(node, context);
    }
    return ErrorOf(cell_error::kValue);
}

Operand FormulaEvaluator::Reference(const FormulaNode& node, const EvalContext& context) {
    if (IsExternal(node)) return ExternalReference(node, context);
    const auto area = ResolveReference(node, context);
    if (!area) return ErrorOf(cell_error::kRef);
    return *area;
}

// [1]Sheet1!A1: the values of the linked workbook as they were cached when this one was saved. A cell the
// cache does not hold was empty; a workbook or sheet that it does not know gives #REF!.
Operand FormulaEvaluator::ExternalReference(const FormulaNode& node, const EvalContext& context) {
    const size_t close = node.sheet.find(']');
    const auto& books = book_.Design().externalBooks;
    const size_t number = std::strtoul(node.sheet.c_str() + 1, nullptr, 10);
    if (close == std::string::npos || number < 1 || number > books.size()) return ErrorOf(cell_error::kRef);
    const ExternalBook& external = books[number - 1];
    const std::string_view sheetName = std::string_view(node.sheet).substr(close + 1);
    const auto sheet = std::find_if(external.sheets.begin(), external.sheets.end(),
                                    [&](const std::string& name) { return EqualsNoCase(name, sheetName); });
    if (sheet == external.sheets.end()) return ErrorOf(cell_error::kRef);
    const size_t index = static_cast<size_t>(sheet - external.sheets.begin());
    FormulaNode local;
    local.kind = NodeKind::Reference;
    local.first = node.first;
    local.last = node.last;
    local.fixedParts = node.fixedParts;
    EvalContext moved = context;
    moved.sheet = 0;
    const auto area = ResolveReference(local, moved);
    if (!area) return ErrorOf(cell_error::kRef);
    auto valueAt = [&](CellRef ref) {
        const auto found = external.cells.find({index, ref});
        return found == external.cells.end() ? Variant() : found->second;
    };
    if (area->IsSingleCell()) {
        Variant value = valueAt(area->first);
        return value.IsEmpty() ? Variant(0.0) : value;
    }
    auto values = NewMatrix(area->Rows(), area->Columns());
    for (auto it = external.cells.lower_bound({index, area->first}); it != external.cells.end() && it->first.first == index;
         ++it) {
        const CellRef ref = it->first.second;
        if (ref.row > area->last.row) break;
        if (area->Contains(ref)) values->At(ref.row - area->first.row, ref.column - area->first.column) = it->second;
    }
    return Matrix(std::move(values));
}

std::optional<Area> FormulaEvaluator::ResolveReference(const FormulaNode& node, const EvalContext& context) {
    size_t sheet = context.sheet;
    if (!node.sheet.empty()) {
        const auto named = SheetIndex(node.sheet);
        if (!named) return std::nullopt;
        sheet = *named;
    }
    if (sheet >= book_.SheetCount()) return std::nullopt;
    auto moved = [&](int32_t value, uint8_t part, int32_t shift) {
        return node.fixedParts & part ? value : value + shift;
    };
    const int32_t rows[2] = {moved(node.first.row, fixed::kFirstRow, context.rowShift),
                             moved(node.last.row, fixed::kLastRow, context.rowShift)};
    const int32_t columns[2] = {moved(node.first.column, fixed::kFirstColumn, context.columnShift),
                                moved(node.last.column, fixed::kLastColumn, context.columnShift)};
    for (int32_t row : rows)
        if (row < 1 || row > kMaxRows) return std::nullopt;
    for (int32_t column : columns)
        if (column < 1 || column > kMaxColumns) return std::nullopt;
    return Area{sheet, CellRef{std::min(rows[0], rows[1]), std::min(columns[0], columns[1])},
                CellRef{std::max(rows[0], rows[1]), std::max(columns[0], columns[1])}};
}

Operand FormulaEvaluator::Name(const FormulaNode& node, const EvalContext& context) {
    // A name of a linked workbook: its cache holds no names.
    if (IsExternal(node)) return ErrorOf(cell_error::kRef);
    const auto resolved = ResolveName(node, context.sheet);
    if (!resolved) return ErrorOf(cell_error::kName);
    const FormulaNode* tree = NameTree(*resolved->first);
    if (!tree) return ErrorOf(cell_error::kName);
    if (nameDepth_ >= kMaxNameDepth) throw FormulaEvalError("names lead into each other");
    // A name's references are where its formula says, whichever cell reads it.
    EvalContext nameContext;
    nameContext.sheet = resolved->second;
    nameContext.cell = context.cell;
    ++nameDepth_;
    Operand operand = Eval(*tree, nameContext);
    --nameDepth_;
    return operand;
}

Operand FormulaEvaluator::Unary(const FormulaNode& node, const EvalContext& context) {
    auto apply = [&](const Variant& value) -> Variant {
        if (value.Type() == VarType::Error) return value;
        const NumberOrError operand = AsNumber(value, Dates());
        if (operand.error) return ErrorOf(operand.error);
        return NumberResult(node.kind == NodeKind::Negate ? -operand.value : operand.value / 100);
    };
    Operand operand = Eval(*node.children[0], context);
    if (!arrayMode_ || IsScalar(operand)) return apply(ValueOf(operand, context));
    const Matrix values = ToMatrix(operand);
    auto result = NewMatrix(values->Rows(), values->Columns());
    for (int32_t row = 0; row < values->Rows(); ++row)
        for (int32_t column = 0; column < values->Columns(); ++column)
            result->At(row, column) = apply(values->At(row, column));
    return Matrix(std::move(result));
}

Operand FormulaEvaluator::BinaryValue(const FormulaNode& node, const EvalContext& context) {
    if (node.op == BinaryOp::Range || node.op == BinaryOp::Intersect) return RangeValue(node, context);
    // A union left where one value or area belongs (SUM spreads its areas as arguments).
    if (node.op == BinaryOp::Union) return ErrorOf(cell_error::kValue);
    const Operand left = Eval(*node.children[0], context);
    const Operand right = Eval(*node.children[1], context);
    if (!arrayMode_ || (IsScalar(left) && IsScalar(right)))
        return ScalarBinary(node.op, ValueOf(left, context), ValueOf(right, context), Dates());
    const Matrix a = ToMatrix(left), b = ToMatrix(right);
    const int32_t rows = Stretched(a->Rows(), b->Rows()), columns = Stretched(a->Columns(), b->Columns());
    auto result = NewMatrix(rows, columns);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            Variant value = ScalarBinary(node.op, ElementFor(*a, row, column), ElementFor(*b, row, column), Dates());
            if (value.IsString()) memory_->Take(value.StringValue().size());
            result->At(row, column) = std::move(value);
        }
    return Matrix(std::move(result));
}

Operand FormulaEvaluator::RangeValue(const FormulaNode& node, const EvalContext& context) {
    const Operand left = Eval(*node.children[0], context);
    const Operand right = Eval(*node.children[1], context);
    for (const Operand* side : {&left, &right})
        if (const auto* value = std::get_if<Variant>(side); value && value->Type() == VarType::Error) return *value;
    const Area* a = std::get_if<Area>(&left);
    const Area* b = std::get_if<Area>(&right);
    if (!a || !b) return ErrorOf(cell_error::kValue);
    if (a->sheet != b->sheet) return ErrorOf(node.op == BinaryOp::Intersect ? cell_error::kNull : cell_error::kRef);
    if (node.op == BinaryOp::Intersect) {
        const CellRef first{std::max(a->first.row, b->first.row), std::max(a->first.column, b->first.column)};
        const CellRef last{std::min(a->last.row, b->last.row), std::min(a->last.column, b->last.column)};
        if (first.row > last.row || first.column > last.column) return ErrorOf(cell_error::kNull);
        return Area{a->sheet, first, last};
    }
    return Area{a->sheet, CellRef{std::min(a->first.row, b->first.row), std::min(a->first.column, b->first.column)},
                CellRef{std::max(a->last.row, b->last.row), std::max(a->last.column, b->last.column)}};
}

Operand FormulaEvaluator::ArrayValue(const FormulaNode& node) {
    auto matrix = NewMatrix(node.rows, node.columns);
    for (int32_t row = 0; row < node.rows; ++row)
        for (int32_t column = 0; column < node.columns; ++column) {
            const FormulaNode& element = *node.children[size_t(row) * size_t(node.columns) + size_t(column)];
            switch (element.kind) {
                case NodeKind::Number: matrix->At(row, column) = element.number; break;
                case NodeKind::Text: matrix->At(row, column) = element.text; break;
                case NodeKind::Boolean: matrix->At(row, column) = element.boolean; break;
                case NodeKind::Error: matrix->At(row, column) = ErrorOf(element.code); break;
                default: break;
            }
        }
    return Matrix(std::move(matrix));
}

Operand FormulaEvaluator::Call(const FormulaNode& node, const EvalContext& context) {
    if (node.code < 0) return CallHook(node, context);
    return CallFunction(*this, FunctionAt(node.code), node, context);
}

Operand FormulaEvaluator::ReferenceFromText(std::string_view text, size_t sheet) {
    FormulaTree tree;
    try {
        tree = FormulaParser::Parse(text);
    } catch (const std::runtime_error&) {
        return ErrorOf(cell_error::kRef);
    }
    const bool isReference = tree->kind == NodeKind::Reference || tree->kind == NodeKind::Name ||
                             (tree->kind == NodeKind::Binary && tree->op == BinaryOp::Range);
    if (!isReference) return ErrorOf(cell_error::kRef);
    EvalContext context;
    context.sheet = sheet;
    Operand operand = Eval(*tree, context);
    if (std::holds_alternative<Area>(operand)) return operand;
    if (tree->kind == NodeKind::Name) return operand;
    return ErrorOf(cell_error::kRef);
}

Variant FormulaEvaluator::CallHook(const FormulaNode& node, const EvalContext& context) {
    if (!hook_) return ErrorOf(cell_error::kName);
    std::vector<Variant> args;
    args.reserve(node.children.size());
    for (const auto& child : node.children) {
        const Operand operand = Eval(*child, context);
        const Area* area = std::get_if<Area>(&operand);
        if (!area || area->IsSingleCell()) {
            args.push_back(area ? CellValue(area->sheet, area->first) : ValueOf(operand, context));
            continue;
        }
        // A whole column goes as far as its sheet uses it.
        const Area used = UsedPart(*area);
        if (used.CellCount() > kMaxHookArrayCells) return ErrorOf(cell_error::kValue);
        VariantArray values = VariantArray::Matrix(1, used.Rows(), 1, used.Columns());
        ForEachValue(used, [&](CellRef ref, const Variant& value) {
            values(ref.row - used.first.row + 1, ref.column - used.first.column + 1) = value;
        });
        args.emplace_back(std::move(values));
    }
    const std::optional<Variant> result = hook_(node.text, args);
    if (!result) return ErrorOf(cell_error::kName);
    // A hook may answer in any kind; the engine's values are those a cell holds.
    try {
        return CellValueOf(*result);
    } catch (const ComError&) {
        return ErrorOf(cell_error::kValue);
    }
}

}  // namespace torvane::suite
