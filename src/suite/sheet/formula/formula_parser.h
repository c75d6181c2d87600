// The second stage of the formula engine: tokens into a tree, by the precedence that spreadsheets use.
// The grammar is written out in Parser::Formula in the .cpp.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "suite/sheet/formula/formula_ast.h"

namespace torvane::suite {

class FormulaParseError : public std::runtime_error {
public:
    FormulaParseError(const std::string& message, size_t position) : std::runtime_error(message), position_(position) {}
    size_t Position() const { return position_; }

private:
    size_t position_;
};

class FormulaParser {
public:
    // The tree of a formula text, with or without its equals sign. Fails with FormulaLexError or
    // FormulaParseError. A tree deeper than 200 levels (parentheses, operators, calls) is refused, so that
    // neither this stage nor the evaluator can run out of stack on a crafted formula.
    [[nodiscard]] static FormulaTree Parse(std::string_view formula);
};

}  // namespace torvane::suite
