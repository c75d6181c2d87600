#include "host/function_cells.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/objects/progress.h"

namespace torvane::host {
namespace {

using suite::Cell;
using suite::CellRef;
using suite::Workbook;

// The rows of one batch: few enough that a workbook of many calls shows its progress.
constexpr size_t kBatchRows = 200;

// How many arguments each function reads (CS_REF_F positions 0 to 7, ITEM 0 to 6).
size_t ArgumentCount(std::string_view function) { return function == kCsRefF ? 8 : 7; }

bool IsHostFunction(std::string_view name) { return name == kCsRefF || name == kItem; }

// Calls with the same function and arguments give the same answer within one evaluation.
std::string CallKey(std::string_view function, const std::vector<Variant>& args) {
    std::string key(function);
    for (const Variant& arg : args) key += '\x1f' + DebugText(arg);
    return key;
}

using Answers = std::map<std::string, Variant, std::less<>>;

struct FormulaCell {
    size_t sheet;
    CellRef ref;
    const Cell* cell;
};

std::vector<FormulaCell> FormulaCells(const Workbook& book) {
    std::vector<FormulaCell> cells;
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet)
        book.SheetAt(sheet).ForEachCell([&](CellRef ref, const Cell& cell) {
            if (!cell.formula.empty()) cells.push_back({sheet, ref, &cell});
        });
    return cells;
}

// Whether the formula names the function anywhere: a cheap test before a cell is evaluated for its calls.
bool CallsFunction(const Cell& cell, std::string_view function) {
    return FindNoCase(cell.formula, function) != std::string::npos;
}

// The function called at the top of the formula, such as ITEM in =ITEM("1001",...); empty for others.
std::string TopCall(const std::string& formula) {
    try {
        const suite::FormulaTree tree = suite::FormulaParser::Parse(formula);
        if (tree && tree->kind == suite::NodeKind::Call && IsHostFunction(tree->text)) return tree->text;
    } catch (const suite::FormulaLexError&) {
        // A formula that cannot be read calls none of the host's functions.
    } catch (const suite::FormulaParseError&) {
        // The same.
    }
    return {};
}

// What the cells show now: a cell whose whole formula is one call of either function keeps its value for
// that call until the function is evaluated again.
Answers ShownAnswers(const Workbook& book) {
    Answers answers;
    for (const FormulaCell& at : FormulaCells(book)) {
        if (!CallsFunction(*at.cell, kCsRefF) && !CallsFunction(*at.cell, kItem)) continue;
        const std::string top = TopCall(at.cell->formula);
        if (top.empty()) continue;
        // The top call is the last one the evaluation reaches: its arguments are worked out first.
        std::string key;
        suite::FormulaEvaluator evaluator(book, [&](const std::string& name, std::vector<Variant>& args) {
            if (name == top) {
                args.resize(std::max(args.size(), ArgumentCount(name)));
                key = CallKey(name, args);
            }
            return std::optional<Variant>(Variant());
        });
        (void)evaluator.Evaluate(at.cell->formula, at.sheet, at.ref);
        if (!key.empty()) answers[key] = at.cell->value;
    }
    return answers;
}

suite::FunctionHook Answering(const Answers& answers) {
    return [&answers](const std::string& name, std::vector<Variant>& args) -> std::optional<Variant> {
        if (!IsHostFunction(name)) return std::nullopt;
        args.resize(std::max(args.size(), ArgumentCount(name)));
        const auto it = answers.find(CallKey(name, args));
        if (it == answers.end()) return std::nullopt;
        return it->second;
    };
}

void Recalculate(Workbook& book, const Answers& answers) { (void)suite::Recalculate(book, Answering(answers)); }

}  // namespace

FunctionOutcome EvaluateFunctionCells(Workbook& book, std::string_view function, const BatchCall& call) {
    Answers answers = ShownAnswers(book);

    // Every distinct call of the function, in the order of the cells.
    std::vector<std::vector<Variant>> calls;
    std::map<std::string, size_t, std::less<>> rowOfCall;
    const auto cells = FormulaCells(book);
    for (const FormulaCell& at : cells) {
        if (!CallsFunction(*at.cell, function)) continue;
        suite::FormulaEvaluator evaluator(book, [&](const std::string& name, std::vector<Variant>& args) -> std::optional<Variant> {
            if (name != function) return std::nullopt;
            args.resize(std::max(args.size(), ArgumentCount(name)));
            if (rowOfCall.emplace(CallKey(name, args), calls.size()).second) calls.push_back(args);
            return Variant();
        });
        (void)evaluator.Evaluate(at.cell->formula, at.sheet, at.ref);
    }

    // A row answers with its error text when it has one, otherwise with its value.
    std::vector<Variant> answerOfCall(calls.size());
    FunctionOutcome outcome;
    outcome.result = 1;
    const std::string what(function);
    size_t first = 0;
    do {
        const size_t count = std::min(kBatchRows, calls.size() - first);
        VariantArray params = VariantArray::Matrix(0, static_cast<int32_t>(count) - 1, 0, 2);
        for (size_t i = 0; i < count; ++i)
            params(static_cast<int32_t>(i), 0) = Variant(VariantArray::Vector(calls[first + i]));
        Variant batch(std::move(params));
        const int32_t answer = call(batch);
        const VariantArray& answered = batch.ArrayValue();
        for (size_t i = 0; i < count; ++i) {
            const Variant& error = answered(static_cast<int32_t>(i), 2);
            answerOfCall[first + i] = error.IsEmpty() ? answered(static_cast<int32_t>(i), 1) : error;
        }
        if (answer == 0) {
            outcome.result = 0;
            const Variant failure = count > 0 ? answered(0, 2) : Variant();
            if (!failure.IsEmpty()) std::fill(answerOfCall.begin(), answerOfCall.end(), failure);
            break;
        }
        first += count;
        suite::ReportProgress(what, first, calls.size());
    } while (first < calls.size());

    for (const auto& [key, row] : rowOfCall) answers[key] = answerOfCall[row];
    Recalculate(book, answers);

    for (const FormulaCell& at : FormulaCells(book))
        if (CallsFunction(*at.cell, function))
            outcome.cells.push_back({book.SheetAt(at.sheet).Name(), at.ref.Text(), at.cell->value});
    return outcome;
}

std::vector<std::pair<size_t, CellRef>> RecalculateKeepingFunctions(Workbook& book) {
    return suite::Recalculate(book, Answering(ShownAnswers(book)));
}

void EnterKeepingFunctions(Workbook& book, size_t sheet, CellRef ref, const std::string& formula, const Variant& value) {
    Answers answers;
    suite::Recalculator engine(book, Answering(answers));
    if (!formula.empty()) engine.SetFormula(sheet, ref, formula);
    else engine.SetValue(sheet, ref, value);
    // After the entry, so that a call just entered shows nothing (0) until the function is evaluated.
    answers = ShownAnswers(book);
    engine.Recalculate();
}

std::string PlaceText(const Workbook& book, size_t sheet, const std::string& address) {
    return book.SheetAt(sheet).Name() + "!" + address;
}

std::pair<std::string, std::string> SplitPlace(const std::string& text) {
    const size_t bang = text.rfind('!');
    if (bang == std::string::npos) return {"", text};
    std::string sheet = text.substr(0, bang);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') sheet = sheet.substr(1, sheet.size() - 2);
    return {sheet, text.substr(bang + 1)};
}

std::string CellText(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return "";
        case VarType::Null: return "Null";
        case VarType::Double: return suite::GeneralNumberText(value.DoubleValue());
        case VarType::Error: {
            const std::string_view text = suite::ErrorValueText(value.ErrorCode());
            return text.empty() ? DebugText(value) : std::string(text);
        }
        case VarType::String: return value.StringValue();
        case VarType::Boolean: return value.BoolValue() ? "TRUE" : "FALSE";
        default:
            try {
                return CStr(value);
            } catch (const ComError&) {
                return DebugText(value);
            }
    }
}

}  // namespace torvane::host
