// The second stage's result: a formula as a tree. References keep the sheet they name (empty for the sheet
// the formula is evaluated on), the area they cover as written and which of its parts carry a $; function
// names are kept in upper case without the prefix that the current form gives newer functions, together
// with the built-in function they name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "suite/sheet/model/cell_ref.h"

namespace torvane::suite {

enum class NodeKind : uint8_t {
    Number,
    Text,
    Boolean,
    Error,      // an error value written in the formula: code
    Missing,    // an argument left out, as in IF(A1,,2)
    Array,      // a constant array {1,2;3,4}: rows and columns, children its elements row by row
    Reference,  // sheet (optional), first and last cell of the area
    Name,       // a defined name: text, with sheet when written as Sheet1!Name
    Negate,     // one child
    Percent,    // one child
    Binary,     // op, two children
    Call,       // text is the function's name, function the built-in's index (-1 for none), children its arguments
};

enum class BinaryOp : uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Range,      // A1:INDEX(B:B,5): the smallest area holding both references
    Intersect,  // A1:C3 B2:D4, a space between references: the cells they share
    Union,      // (A1:A3,C1) in parentheses: both areas, for the functions that gather values
};

// Which coordinates of a reference were written with a $ and stay where they are when a formula is
// copied (or shared by the cells of a block of like formulas).
namespace fixed {
inline constexpr uint8_t kFirstRow = 1, kFirstColumn = 2, kLastRow = 4, kLastColumn = 8;
}

struct FormulaNode {
    NodeKind kind = NodeKind::Missing;
    BinaryOp op = BinaryOp::Add;
    uint8_t fixedParts = 0;  // for Reference: the fixed:: bits
    bool boolean = false;
    int32_t code = 0;               // Error: the error value; Call: the built-in function (-1 for one the engine lacks)
    int32_t depth = 1;              // levels of the tree below and with this node
    int32_t rows = 0, columns = 0;  // Array
    double number = 0;
    std::string text;
    std::string sheet;  // for Reference and Name; empty for the sheet of the evaluation
    CellRef first, last;
    std::vector<std::unique_ptr<FormulaNode>> children;
};

using FormulaTree = std::unique_ptr<FormulaNode>;

}  // namespace torvane::suite
