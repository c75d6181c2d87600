#include "suite/sheet/formula/formula_parser.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_lexer.h"

namespace torvane::suite {
namespace {

constexpr int kMaxDepth = 200;

FormulaTree MakeNode(NodeKind kind) {
    auto node = std::make_unique<FormulaNode>();
    node->kind = kind;
    return node;
}

void Adopt(FormulaNode& parent, FormulaTree child, size_t position) {
    parent.depth = std::max(parent.depth, child->depth + 1);
    if (parent.depth > kMaxDepth) throw FormulaParseError("formula nested too deeply", position);
    parent.children.push_back(std::move(child));
}

// "A" or "$A" as a column; "7" or "$7" as a row.
std::optional<int32_t> ColumnOf(std::string_view word) {
    if (!word.empty() && word.front() == '$') word.remove_prefix(1);
    return ParseColumnName(word);
}

std::optional<int32_t> RowOf(std::string_view word) {
    if (!word.empty() && word.front() == '$') word.remove_prefix(1);
    if (word.empty() || word.size() > 7 || word.front() == '0') return std::nullopt;
    int32_t row = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        row = row * 10 + (c - '0');
    }
    return row <= kMaxRows ? std::optional(row) : std::nullopt;
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // formula    := expression End
    // expression := concat (( "=" | "<>" | "<" | ">" | "<=" | ">=" ) concat)*
    // concat     := additive ("&" additive)*
    // additive   := term (("+" | "-") term)*
    // term       := power (("*" | "/") power)*
    // power      := percent ("^" percent)*                  left to right: 2^3^2 is 64
    // percent    := unary "%"*
    // unary      := ("-" | "+") unary | primary              so -2^2 is 4, as spreadsheets have it
    // primary    := number | text | error | TRUE | FALSE | "(" expression ")"
    //             | word "(" [argument ("," argument)*] ")" argument may be left out: IF(A1,,2)
    //             | [sheet "!"] reference | [sheet "!"] name
    // sheet      := word | quoted sheet name
    // reference  := cell [":" cell] | column ":" column | row ":" row
    FormulaTree Formula() {
        if (Peek().kind == TokenKind::End) throw FormulaParseError("empty formula", Peek().position);
        FormulaTree tree = Expression();
        if (Peek().kind != TokenKind::End) throw FormulaParseError("unexpected " + Describe(Peek()), Peek().position);
        return tree;
    }

private:
    struct DepthGuard {
        explicit DepthGuard(Parser& parser) : parser(parser) {
            if (++parser.depth_ > kMaxDepth) throw FormulaParseError("formula nested too deeply", parser.Peek().position);
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
    const Token& Take() { return tokens_[std::min(at_++, tokens_.size() - 1)]; }
    bool IsOperator(const Token& token, std::string_view op) const {
        return token.kind == TokenKind::Operator && token.text == op;
    }
    bool TakeOperator(std::string_view op) {
        if (!IsOperator(Peek(), op)) return false;
        ++at_;
        return true;
    }
    void Expect(std::string_view op) {
        if (!TakeOperator(op)) throw FormulaParseError("expected " + std::string(op), Peek().position);
    }
    static std::string Describe(const Token& token) {
        return token.kind == TokenKind::End ? "end of formula" : "'" + token.text + "'";
    }

    FormulaTree Binary(BinaryOp op, FormulaTree left, FormulaTree right) {
        auto node = MakeNode(NodeKind::Binary);
        node->op = op;
        Adopt(*node, std::move(left), Peek().position);
        Adopt(*node, std::move(right), Peek().position);
        return node;
    }

    FormulaTree Expression() {
        DepthGuard guard(*this);
        static constexpr std::pair<std::string_view, BinaryOp> kComparisons[] = {
            {"=", BinaryOp::Equal},         {"<>", BinaryOp::NotEqual}, {"<", BinaryOp::Less},
            {">", BinaryOp::Greater},       {"<=", BinaryOp::LessEqual}, {">=", BinaryOp::GreaterEqual},
        };
        FormulaTree left = Concat();
        for (bool more = true; more;) {
            more = false;
            for (const auto& [text, op] : kComparisons)
                if (TakeOperator(text)) {
                    left = Binary(op, std::move(left), Concat());
                    more = true;
                    break;
                }
        }
        return left;
    }

    FormulaTree Concat() {
        FormulaTree left = Additive();
        while (TakeOperator("&")) left = Binary(BinaryOp::Concat, std::move(left), Additive());
        return left;
    }

    FormulaTree Additive() {
        FormulaTree left = Term();
        while (true) {
            if (TakeOperator("+")) left = Binary(BinaryOp::Add, std::move(left), Term());
            else if (TakeOperator("-")) left = Binary(BinaryOp::Subtract, std::move(left), Term());
            else return left;
        }
    }

    FormulaTree Term() {
        FormulaTree left = Power();
        while (true) {
            if (TakeOperator("*")) left = Binary(BinaryOp::Multiply, std::move(left), Power());
            else if (TakeOperator("/")) left = Binary(BinaryOp::Divide, std::move(left), Power());
            else return left;
        }
    }

    FormulaTree Power() {
        FormulaTree left = Percent();
        while (TakeOperator("^")) left = Binary(BinaryOp::Power, std::move(left), Percent());
        return left;
    }

    FormulaTree Percent() {
        FormulaTree operand = Unary();
        while (TakeOperator("%")) {
            auto node = MakeNode(NodeKind::Percent);
            Adopt(*node, std::move(operand), Peek().position);
            operand = std::move(node);
        }
        return operand;
    }

    FormulaTree Unary() {
        DepthGuard guard(*this);
        if (TakeOperator("-")) {
            auto node = MakeNode(NodeKind::Negate);
            Adopt(*node, Unary(), Peek().position);
            return node;
        }
        if (TakeOperator("+")) return Unary();
        return Primary();
    }

    FormulaTree Primary() {
        const Token& token = Peek();
        switch (token.kind) {
            case TokenKind::Number: {
                if (IsOperator(Peek(1), ":")) return RowRange({});
                auto node = MakeNode(NodeKind::Number);
                node->number = Take().number;
                return node;
            }
            case TokenKind::Text: {
                auto node = MakeNode(NodeKind::Text);
                node->text = Take().text;
                return node;
            }
            case TokenKind::Error: {
                auto node = MakeNode(NodeKind::Error);
                node->code = *ErrorValueCode(Take().text);
                return node;
            }
            case TokenKind::QuotedSheet: {
                std::string sheet = Take().text;
                Expect("!");
                return SheetItem(std::move(sheet));
            }
            case TokenKind::Word: return WordItem();
            case TokenKind::Operator:
                if (TakeOperator("(")) {
                    FormulaTree inner = Expression();
                    Expect(")");
                    return inner;
                }
                break;
            case TokenKind::End: break;
        }
        throw FormulaParseError("unexpected " + Describe(token), token.position);
    }

    FormulaTree WordItem() {
        const Token& word = Peek();
        if (IsOperator(Peek(1), "(")) return Call();
        if (IsOperator(Peek(1), "!")) {
            std::string sheet = Take().text;
            Take();
            return SheetItem(std::move(sheet));
        }
        const std::string upper = FoldName(word.text);
        if (upper == "TRUE" || upper == "FALSE") {
            Take();
            auto node = MakeNode(NodeKind::Boolean);
            node->boolean = upper == "TRUE";
            return node;
        }
        return SheetItem({});
    }

    // What may follow "Sheet1!", or stand without a sheet: a reference or a name.
    FormulaTree SheetItem(std::string sheet) {
        const Token& token = Peek();
        if (token.kind == TokenKind::Number || (token.kind == TokenKind::Word && RowOf(token.text))) {
            if (IsOperator(Peek(1), ":")) return RowRange(std::move(sheet));
        }
        if (token.kind != TokenKind::Word) throw FormulaParseError("expected a reference", token.position);
        if (auto cell = CellRef::Parse(token.text)) {
            Take();
            CellRef last = *cell;
            if (TakeOperator(":")) {
                const Token& end = Take();
                auto other = end.kind == TokenKind::Word ? CellRef::Parse(end.text) : std::nullopt;
                if (!other) throw FormulaParseError("expected a cell after ':'", end.position);
                last = *other;
            }
            return Area(std::move(sheet), *cell, last);
        }
        if (auto column = ColumnOf(token.text); column && IsOperator(Peek(1), ":")) {
            Take();
            Take();
            const Token& end = Take();
            auto lastColumn = end.kind == TokenKind::Word ? ColumnOf(end.text) : std::nullopt;
            if (!lastColumn) throw FormulaParseError("expected a column after ':'", end.position);
            return Area(std::move(sheet), CellRef{1, *column}, CellRef{kMaxRows, *lastColumn});
        }
        if (!IsValidDefinedName(token.text)) throw FormulaParseError("unknown word '" + token.text + "'", token.position);
        auto node = MakeNode(NodeKind::Name);
        node->text = Take().text;
        node->sheet = std::move(sheet);
        return node;
    }

    FormulaTree RowRange(std::string sheet) {
        const Token& start = Take();
        Take();  // ":"
        const Token& end = Take();
        const auto first = RowOf(start.text), last = RowOf(end.text);
        if (!first || !last) throw FormulaParseError("expected rows around ':'", start.position);
        return Area(std::move(sheet), CellRef{*first, 1}, CellRef{*last, kMaxColumns});
    }

    static FormulaTree Area(std::string sheet, CellRef a, CellRef b) {
        auto node = MakeNode(NodeKind::Reference);
        node->sheet = std::move(sheet);
        node->first = CellRef{std::min(a.row, b.row), std::min(a.column, b.column)};
        node->last = CellRef{std::max(a.row, b.row), std::max(a.column, b.column)};
        return node;
    }

    FormulaTree Call() {
        DepthGuard guard(*this);
        auto node = MakeNode(NodeKind::Call);
        node->text = FoldName(Take().text);
        Expect("(");
        if (TakeOperator(")")) return node;
        while (true) {
            const size_t position = Peek().position;
            if (IsOperator(Peek(), ",") || IsOperator(Peek(), ")"))
                Adopt(*node, MakeNode(NodeKind::Missing), position);
            else
                Adopt(*node, Expression(), position);
            if (TakeOperator(")")) return node;
            Expect(",");
        }
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

FormulaTree FormulaParser::Parse(std::string_view formula) { return Parser(FormulaLexer::Tokenize(formula)).Formula(); }

}  // namespace torvane::suite
