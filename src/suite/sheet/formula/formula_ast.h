// The second stage's result: a formula as a tree. References keep the sheet they name (empty for the sheet
// the formula is evaluated on) and the area they cover; function names are kept in upper case.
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
    Reference,  // sheet (optional), first and last cell of the area
    Name,       // a defined name: text, with sheet when written as Sheet1!Name
    Negate,     // one child
    Percent,    // one child
    Binary,     // op, two children
    Call,       // text is the function's name, children its arguments
};

enum class BinaryOp : uint8_t {
    Add, Subtract, Multiply, Divide, Power, Concat, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
};

struct FormulaNode {
    NodeKind kind = NodeKind::Missing;
    BinaryOp op = BinaryOp::Add;
    double number = 0;
    bool boolean = false;
    int32_t code = 0;
    std::string text;
    std::string sheet;  // for Reference and Name; empty for the sheet of the evaluation
    CellRef first, last;
    std::vector<std::unique_ptr<FormulaNode>> children;
    int32_t depth = 1;  // levels of the tree below and with this node
};

using FormulaTree = std::unique_ptr<FormulaNode>;

}  // namespace torvane::suite
