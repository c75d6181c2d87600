/*
 * Turns a formula into a key by cutting it with the lexer and writing each token as a letter for
 * its kind, its text and a separator. Cell words are written as distances from the given cell
 * instead of as text. Blanks and a leading equals sign leave no trace in the key.
 */
#include "suite/sheet/formula/formula_shape.h"

#include <vector>

#include "suite/sheet/formula/formula_lexer.h"

namespace torvane::suite {

std::optional<std::string> FormulaShape(std::string_view formula, CellRef at) {
    std::vector<Token> tokens;
    try {
        tokens = FormulaLexer::Tokenize(formula);
    } catch (const FormulaLexError&) {
        return std::nullopt;
    }
    std::string shape;
    shape.reserve(formula.size() + 16);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // The kind keeps apart tokens of equal text, such as the number 1 and the text "1".
        shape += static_cast<char>('a' + static_cast<int>(token.kind));
        const Token& next = tokens[std::min(i + 1, tokens.size() - 1)];
        // A word before "(" or "!" may look like a cell, as LOG10 does, but must stay as written.
        const bool namesFunctionOrSheet = next.kind == TokenKind::Operator && (next.text == "(" || next.text == "!");
        if (token.kind == TokenKind::Word && !namesFunctionOrSheet) {
            if (const auto cell = CellRef::Parse(token.text)) {
                // $B$3 stays as written; B3 becomes its distance, so that B3 in C4 and C4 in D5 agree.
                const bool columnFixed = token.text.front() == '$';
                const bool rowFixed = token.text.find('$', 1) != std::string::npos;
                // Capitals mark fixed coordinates, small letters distances: in C4, A1 becomes
                // c-2r-3 and $B$3 becomes C2R3.
                shape +=
                    columnFixed ? "C" + std::to_string(cell->column) : "c" + std::to_string(cell->column - at.column);
                shape += rowFixed ? "R" + std::to_string(cell->row) : "r" + std::to_string(cell->row - at.row);
                shape += '\x1f';
                continue;
            }
        }
        shape += token.text;
        shape += '\x1f';
    }
    return shape;
}

}  // namespace torvane::suite
