#include "suite/sheet/formula/formula_evaluator.h"

#include <cmath>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/formula_values.h"

namespace torvane::suite {
namespace {

constexpr int kMaxNameDepth = 32;
// An area handed to the hook becomes an array of its values; beyond this many cells it is refused.
constexpr int64_t kMaxHookArrayCells = 1 << 16;

Variant ErrorOf(int32_t code) { return Variant::Error(code); }

Variant Arithmetic(BinaryOp op, double a, double b) {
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

}  // namespace

FormulaEvaluator::FormulaEvaluator(const Workbook& book, FunctionHook hook) : book_(book), hook_(std::move(hook)) {}

Variant FormulaEvaluator::Evaluate(std::string_view formula, size_t sheet) {
    FormulaTree tree;
    try {
        tree = FormulaParser::Parse(formula);
    } catch (const FormulaLexError&) {
        return ErrorOf(cell_error::kName);
    } catch (const FormulaParseError&) {
        return ErrorOf(cell_error::kName);
    }
    return Evaluate(*tree, sheet);
}

Variant FormulaEvaluator::Evaluate(const FormulaNode& tree, size_t sheet) {
    const int depthBefore = nameDepth_;
    try {
        Variant value = Scalar(tree, sheet);
        return value.IsEmpty() ? Variant(0.0) : value;
    } catch (const FormulaEvalError&) {
        nameDepth_ = depthBefore;
        return ErrorOf(cell_error::kRef);
    }
}

Variant FormulaEvaluator::FormulaCellValue(size_t, CellRef, const Cell& cell) { return cell.value; }

const FormulaNode* FormulaEvaluator::NameTree(const DefinedName& name) {
    auto [it, added] = nameTrees_.try_emplace(&name);
    if (added) {
        try {
            it->second = FormulaParser::Parse(name.value);
        } catch (const FormulaLexError&) {
            // A name whose value is no formula keeps no tree, and evaluates as an unknown name.
        } catch (const FormulaParseError&) {
            // The same.
        }
    }
    return it->second.get();
}

std::optional<std::pair<const DefinedName*, size_t>> FormulaEvaluator::ResolveName(const FormulaNode& node,
                                                                                   size_t sheet) const {
    if (!node.sheet.empty()) {
        const auto named = book_.FindSheet(node.sheet);
        if (!named) return std::nullopt;
        const DefinedName* name = book_.SheetAt(*named).Names().Find(node.text);
        if (!name) return std::nullopt;
        return std::pair{name, *named};
    }
    const DefinedName* name = book_.ResolveName(sheet, node.text);
    if (!name) return std::nullopt;
    return std::pair{name, sheet};
}

Variant FormulaEvaluator::CellValue(size_t sheet, CellRef ref) {
    const Cell* cell = book_.SheetAt(sheet).Find(ref);
    if (!cell) return {};
    return cell->formula.empty() ? cell->value : FormulaCellValue(sheet, ref, *cell);
}

Variant FormulaEvaluator::ValueOf(const Operand& operand) {
    if (const auto* value = std::get_if<Variant>(&operand)) return *value;
    const Area& area = std::get<Area>(operand);
    // A whole area where one value belongs has no one value.
    if (area.first != area.last) return ErrorOf(cell_error::kValue);
    return CellValue(area.sheet, area.first);
}

Variant FormulaEvaluator::Scalar(const FormulaNode& node, size_t sheet) { return ValueOf(Eval(node, sheet)); }

FormulaEvaluator::Operand FormulaEvaluator::Eval(const FormulaNode& node, size_t sheet) {
    switch (node.kind) {
        case NodeKind::Number: return Variant(node.number);
        case NodeKind::Text: return Variant(node.text);
        case NodeKind::Boolean: return Variant(node.boolean);
        case NodeKind::Error: return ErrorOf(node.code);
        case NodeKind::Missing: return Variant();
        case NodeKind::Reference: return Reference(node, sheet);
        case NodeKind::Name: return Name(node, sheet);
        case NodeKind::Negate:
        case NodeKind::Percent: {
            const NumberOrError operand = AsNumber(Scalar(*node.children[0], sheet));
            if (operand.error) return ErrorOf(operand.error);
            return NumberResult(node.kind == NodeKind::Negate ? -operand.value : operand.value / 100);
        }
        case NodeKind::Binary: return BinaryValue(node, sheet);
        case NodeKind::Call: return Call(node, sheet);
    }
    return ErrorOf(cell_error::kValue);
}

FormulaEvaluator::Operand FormulaEvaluator::Reference(const FormulaNode& node, size_t sheet) {
    if (!node.sheet.empty()) {
        const auto named = book_.FindSheet(node.sheet);
        if (!named) return ErrorOf(cell_error::kRef);
        sheet = *named;
    }
    if (sheet >= book_.SheetCount()) return ErrorOf(cell_error::kRef);
    return Area{sheet, node.first, node.last};
}

FormulaEvaluator::Operand FormulaEvaluator::Name(const FormulaNode& node, size_t sheet) {
    const auto resolved = ResolveName(node, sheet);
    if (!resolved) return ErrorOf(cell_error::kName);
    const FormulaNode* tree = NameTree(*resolved->first);
    if (!tree) return ErrorOf(cell_error::kName);
    if (nameDepth_ >= kMaxNameDepth) throw FormulaEvalError("names lead into each other");
    ++nameDepth_;
    Operand operand = Eval(*tree, resolved->second);
    --nameDepth_;
    return operand;
}

Variant FormulaEvaluator::BinaryValue(const FormulaNode& node, size_t sheet) {
    const Variant left = Scalar(*node.children[0], sheet);
    const Variant right = Scalar(*node.children[1], sheet);
    if (left.Type() == VarType::Error) return left;
    if (right.Type() == VarType::Error) return right;
    switch (node.op) {
        case BinaryOp::Concat: {
            const TextOrError a = AsText(left), b = AsText(right);
            if (a.error || b.error) return ErrorOf(a.error ? a.error : b.error);
            return a.value + b.value;
        }
        case BinaryOp::Equal:
        case BinaryOp::NotEqual:
        case BinaryOp::Less:
        case BinaryOp::Greater:
        case BinaryOp::LessEqual:
        case BinaryOp::GreaterEqual: return Compared(node.op, CompareValues(left, right));
        default: {
            const NumberOrError a = AsNumber(left), b = AsNumber(right);
            if (a.error || b.error) return ErrorOf(a.error ? a.error : b.error);
            return Arithmetic(node.op, a.value, b.value);
        }
    }
}

Variant FormulaEvaluator::Call(const FormulaNode& node, size_t sheet) {
    const auto& builtIns = BuiltIns();
    if (auto it = builtIns.find(node.text); it != builtIns.end()) return (this->*(it->second))(node, sheet);
    return CallHook(node, sheet);
}

Variant FormulaEvaluator::CallHook(const FormulaNode& node, size_t sheet) {
    if (!hook_) return ErrorOf(cell_error::kName);
    std::vector<Variant> args;
    args.reserve(node.children.size());
    for (const auto& child : node.children) {
        const Operand operand = Eval(*child, sheet);
        const Area* area = std::get_if<Area>(&operand);
        if (!area || area->first == area->last) {
            args.push_back(ValueOf(operand));
            continue;
        }
        const int32_t rows = area->last.row - area->first.row + 1;
        const int32_t columns = area->last.column - area->first.column + 1;
        if (int64_t(rows) * columns > kMaxHookArrayCells) return ErrorOf(cell_error::kValue);
        VariantArray values = VariantArray::Matrix(1, rows, 1, columns);
        book_.SheetAt(area->sheet).ForEachCellIn(area->first, area->last, [&](CellRef ref, const Cell&) {
            values(ref.row - area->first.row + 1, ref.column - area->first.column + 1) = CellValue(area->sheet, ref);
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
