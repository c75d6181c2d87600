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

// "G", "$G": a column alone, one end of a whole-column range such as G:H.
std::optional<std::pair<bool, int32_t>> WholeColumn(const Token& token) {
    if (token.kind != TokenKind::Word) return std::nullopt;
    std::string_view word = token.text;
    const bool fixed = word.starts_with('$');
    if (fixed) word.remove_prefix(1);
    const auto column = ParseColumnName(word);
    if (!column) return std::nullopt;
    return std::pair{fixed, *column};
}

// "7", "$7": a row alone, one end of a whole-row range such as 7:8.
std::optional<std::pair<bool, int32_t>> WholeRow(const Token& token) {
    std::string_view text = token.text;
    const bool fixed = token.kind == TokenKind::Word && text.starts_with('$');
    if (fixed) text.remove_prefix(1);
    else if (token.kind != TokenKind::Number) return std::nullopt;
    if (text.empty() || text.size() > 7 || text.front() == '0' || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int32_t row = std::stoi(std::string(text));
    if (row > kMaxRows) return std::nullopt;
    return std::pair{fixed, row};
}

// One end of a whole-column or whole-row range moved; #REF! once it leaves the sheet.
std::string ShiftEnd(std::pair<bool, int32_t> end, int32_t by, int32_t limit, bool column) {
    const auto [fixed, at] = end;
    const int32_t moved = fixed ? at : at + by;
    if (moved < 1 || moved > limit) return "#REF!";
    return std::string(fixed ? "$" : "") + (column ? ColumnName(moved) : std::to_string(moved));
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
        // G:H and 7:8, whole columns and whole rows, move as a pair: a column moves with the columns, a
        // row with the rows.
        const bool range = next.kind == TokenKind::Operator && next.text == ":" && i + 2 < tokens.size();
        if (range) {
            const Token& last = tokens[i + 2];
            std::optional<std::string> moved;
            if (auto a = WholeColumn(token), b = WholeColumn(last); a && b)
                moved = ShiftEnd(*a, columns, kMaxColumns, true) + ":" + ShiftEnd(*b, columns, kMaxColumns, true);
            else if (auto c = WholeRow(token), d = WholeRow(last); c && d)
                moved = ShiftEnd(*c, rows, kMaxRows, false) + ":" + ShiftEnd(*d, rows, kMaxRows, false);
            if (moved) {
                shifted.append(formula.substr(copied, token.position - copied)).append(*moved);
                copied = last.end;
                i += 2;
                continue;
            }
        }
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
