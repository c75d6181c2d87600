// The first stage of the formula engine: a formula text cut into tokens. Names, cell addresses, function
// names and TRUE or FALSE all arrive as words; which is which is the parser's to decide, as it depends on
// what follows them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::suite {

enum class TokenKind {
    Number,       // 12, 1.5, .5, 1E+3
    Text,         // "a ""quoted"" text", its value without the quotes
    Error,        // #DIV/0! and the other error values
    Word,         // A1, $B$2, Sheet1, SUM, TRUE, __RptType__, 收入表, [1]Sheet1 (of a linked workbook)
    QuotedSheet,  // 'Sheet name', its value without the quotes
    Operator,     // + - * / ^ & = <> < > <= >= % ( ) , : ! { } ; and # right after a cell (A1#)
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    double number = 0;
    size_t position = 0;  // byte offset in the formula (without its equals sign)
    size_t end = 0;       // byte offset just after the token
};

class FormulaLexError : public std::runtime_error {
public:
    FormulaLexError(const std::string& message, size_t position) : std::runtime_error(message), position_(position) {}
    size_t Position() const { return position_; }

private:
    size_t position_;
};

class FormulaLexer {
public:
    // The tokens of the text (without its leading equals sign), ending with one End token.
    [[nodiscard]] static std::vector<Token> Tokenize(std::string_view formula);
};

}  // namespace torvane::suite
