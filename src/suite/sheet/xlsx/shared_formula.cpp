#include "suite/sheet/xlsx/shared_formula.h"

#include <vector>

#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/formula/formula_lexer.h"

namespace torvane::suite {
namespace {

// A cell address with its $ marks: "$B3" fixes the column and lets the row move.
std::optional<std::string> ShiftAddress(std::string_view word, int32_t rows, int32_t columns) {
    const bool fixedColumn = word.starts_with('$');
    if (fixedColumn) word.remove_prefix(1);
    const size_t rowStart = word.find_first_of("$0123456789");
    if (rowStart == std::string_view::npos) return std::nullopt;
    const bool fixedRow = word[rowStart] == '$';
    const auto ref = CellRef::Parse(std::string(word.substr(0, rowStart)) + std::string(word.substr(rowStart + fixedRow)));
    if (!ref) return std::nullopt;
    const int32_t row = fixedRow ? ref->row : ref->row + rows;
    const int32_t column = fixedColumn ? ref->column : ref->column + columns;
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return "#REF!";
    return std::string(fixedColumn ? "$" : "") + ColumnName(column) + (fixedRow ? "$" : "") + std::to_string(row);
}

}  // namespace

std::optional<std::string> ShiftFormula(std::string_view formula, int32_t rows, int32_t columns) {
    if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    std::vector<Token> tokens;
    try {
        tokens = FormulaLexer::Tokenize(formula);
    } catch (const FormulaLexError&) {
        return std::nullopt;
    }
    std::string shifted = "=";
    size_t copied = 0;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const Token& next = tokens[i + 1];
        // A word before "(" names a function, one before "!" a sheet; neither moves.
        const bool beforeCallOrSheet = next.kind == TokenKind::Operator && (next.text == "(" || next.text == "!");
        if (token.kind != TokenKind::Word || beforeCallOrSheet) continue;
        const auto moved = ShiftAddress(token.text, rows, columns);
        if (!moved) continue;
        shifted.append(formula.substr(copied, token.position - copied)).append(*moved);
        copied = token.end;
    }
    shifted.append(formula.substr(copied));
    return shifted;
}

}  // namespace torvane::suite
