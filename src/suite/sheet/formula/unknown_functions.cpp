#include "suite/sheet/formula/unknown_functions.h"

#include <algorithm>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"

namespace torvane::suite {
namespace {

void Collect(const FormulaNode& node, std::vector<std::string>& names) {
    if (node.kind == NodeKind::Call && node.code < 0 && std::find(names.begin(), names.end(), node.text) == names.end())
        names.push_back(node.text);
    for (const auto& child : node.children) Collect(*child, names);
}

}  // namespace

std::vector<FunctionUse> UnknownFunctionUses(const Workbook& book) {
    std::vector<FunctionUse> uses;
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet)
        book.SheetAt(sheet).ForEachCell([&](CellRef ref, const Cell& cell) {
            if (cell.formula.empty()) return;
            FormulaTree tree;
            try {
                tree = FormulaParser::Parse(cell.formula);
            } catch (const FormulaLexError&) {
                return;
            } catch (const FormulaParseError&) {
                return;
            }
            std::vector<std::string> names;
            Collect(*tree, names);
            for (std::string& name : names) uses.push_back({book.SheetAt(sheet).Name(), ref, std::move(name)});
        });
    return uses;
}

}  // namespace torvane::suite
