#include "suite/sheet/formula/formula_parser.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/function_library.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"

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

// "A" or "$A" as a column; "7" or "$7" as a row; fixed tells whether the $ was there.
std::optional<int32_t> ColumnOf(std::string_view word, bool* fixed = nullptr) {
    const bool dollar = !word.empty() && word.front() == '$';
    if (dollar) word.remove_prefix(1);
    if (fixed) *fixed = dollar;
    return ParseColumnName(word);
}

std::optional<int32_t> RowOf(std::string_view word, bool* fixed = nullptr) {
    const bool dollar = !word.empty() && word.front() == '$';
    if (dollar) word.remove_prefix(1);
    if (fixed) *fixed = dollar;
    if (word.empty() || word.size() > 7 || word.front() == '0') return std::nullopt;
    int32_t row = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        row = row * 10 + (c - '0');
    }
    return row <= kMaxRows ? std::optional(row) : std::nullopt;
}

// "B3", "$B3", "B$3" or "$B$3": the cell and its fixed row (fixed::kFirstRow) and column (kFirstColumn).
std::optional<std::pair<CellRef, uint8_t>> CellOf(std::string_view word) {
    const auto cell = CellRef::Parse(word);
    if (!cell) return std::nullopt;
    uint8_t parts = word.front() == '$' ? fixed::kFirstColumn : 0;
    if (word.find('$', 1) != std::string_view::npos) parts |= fixed::kFirstRow;
    return std::pair{*cell, parts};
}

// The prefixes that the current form writes before functions newer than its first edition.
std::string_view WithoutFormPrefix(std::string_view name) {
    for (std::string_view prefix : {"_XLFN._XLWS.", "_XLFN.", "_XLWS."})
        if (name.starts_with(prefix)) return name.substr(prefix.size());
    return name;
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
    // unary      := ("-" | "+") unary | intersect            so -2^2 is 4, as spreadsheets have it
    // intersect  := range (space range)*                    a space before a reference, name or "("
    // range      := primary (":" primary)*                  A1:INDEX(B:B,5), the bounding area of both
    // primary    := number | text | error | TRUE | FALSE | "(" expression ("," expression)* ")" | array
    //                                                       commas in parentheses join areas (union)
    //             | word "(" [argument ("," argument)*] ")" argument may be left out: IF(A1,,2)
    //             | [sheet "!"] reference | [sheet "!"] name
    // array      := "{" constants (";" constants)* "}"      rows of equal length
    // constants  := constant ("," constant)*               a number (with its sign), text, TRUE, FALSE, error
    // sheet      := word | quoted sheet name
    // reference  := cell [":" cell] | cell "#" | column ":" column | row ":" row
    FormulaTree Formula() {
        if (Peek().kind == TokenKind::End) throw FormulaParseError("empty formula", Peek().position);
        FormulaTree tree = Expression();
        if (Peek().kind != TokenKind::End) throw FormulaParseError("unexpected " + Describe(Peek()), Peek().position);
        return tree;
    }

private:
    struct DepthGuard {
        explicit DepthGuard(Parser& parser) : parser(parser) {
            if (++parser.depth_ > kMaxDepth)
                throw FormulaParseError("formula nested too deeply", parser.Peek().position);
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
            {"=", BinaryOp::Equal},   {"<>", BinaryOp::NotEqual},  {"<", BinaryOp::Less},
            {">", BinaryOp::Greater}, {"<=", BinaryOp::LessEqual}, {">=", BinaryOp::GreaterEqual},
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
            if (TakeOperator("+"))
                left = Binary(BinaryOp::Add, std::move(left), Term());
            else if (TakeOperator("-"))
                left = Binary(BinaryOp::Subtract, std::move(left), Term());
            else
                return left;
        }
    }

    FormulaTree Term() {
        FormulaTree left = Power();
        while (true) {
            if (TakeOperator("*"))
                left = Binary(BinaryOp::Multiply, std::move(left), Power());
            else if (TakeOperator("/"))
                left = Binary(BinaryOp::Divide, std::move(left), Power());
            else
                return left;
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
        return Intersect();
    }

    // A space is an operator only between two references: what follows it must begin one, and what comes
    // before it must end one (not an operator, a comma or an opening parenthesis).
    FormulaTree Intersect() {
        FormulaTree left = Range();
        while (at_ > 0 && Peek().position > tokens_[at_ - 1].end && BeginsReference(Peek()) &&
               EndsReference(tokens_[at_ - 1]))
            left = Binary(BinaryOp::Intersect, std::move(left), Range());
        return left;
    }
    bool BeginsReference(const Token& token) const {
        return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedSheet || IsOperator(token, "(");
    }
    static bool EndsReference(const Token& token) {
        return token.kind == TokenKind::Word || (token.kind == TokenKind::Operator && token.text == ")");
    }

    // The range operator joins references only; what else it meets gives #VALUE! when evaluated.
    FormulaTree Range() {
        FormulaTree left = Primary();
        while (TakeOperator(":")) left = Binary(BinaryOp::Range, std::move(left), Primary());
        return left;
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
                    while (TakeOperator(",")) inner = Binary(BinaryOp::Union, std::move(inner), Expression());
                    Expect(")");
                    return inner;
                }
                if (IsOperator(token, "{")) return ArrayConstant();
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
        if (auto cell = CellOf(token.text)) {
            Take();
            auto last = *cell;
            if (IsOperator(Peek(), ":") && Peek(1).kind == TokenKind::Word) {
                if (auto other = CellOf(Peek(1).text)) {
                    Take();
                    Take();
                    last = *other;
                }
            }
            FormulaTree area = Area(std::move(sheet), cell->first, last.first, cell->second | uint8_t(last.second << 2));
            if (IsOperator(Peek(), "#") && area->first == area->last) return SpillOf(std::move(area));
            return area;
        }
        bool firstFixed = false;
        if (auto column = ColumnOf(token.text, &firstFixed); column && IsOperator(Peek(1), ":")) {
            Take();
            Take();
            const Token& end = Take();
            bool lastFixed = false;
            auto lastColumn = end.kind == TokenKind::Word ? ColumnOf(end.text, &lastFixed) : std::nullopt;
            if (!lastColumn) throw FormulaParseError("expected a column after ':'", end.position);
            // The rows of a whole column stay where they are.
            const uint8_t parts = fixed::kFirstRow | fixed::kLastRow | (firstFixed ? fixed::kFirstColumn : 0) |
                                  (lastFixed ? fixed::kLastColumn : 0);
            return Area(std::move(sheet), CellRef{1, *column}, CellRef{kMaxRows, *lastColumn}, parts);
        }
        if (!IsValidDefinedName(token.text))
            throw FormulaParseError("unknown word '" + token.text + "'", token.position);
        auto node = MakeNode(NodeKind::Name);
        node->text = Take().text;
        node->sheet = std::move(sheet);
        return node;
    }

    // A1#: the area that A1's array spilled into, which the current form writes _xlfn.ANCHORARRAY(A1).
    FormulaTree SpillOf(FormulaTree cell) {
        const size_t position = Take().position;  // "#"
        auto node = MakeNode(NodeKind::Call);
        node->text = "ANCHORARRAY";
        node->code = FindFunction(node->text);
        Adopt(*node, std::move(cell), position);
        return node;
    }

    FormulaTree RowRange(std::string sheet) {
        const Token& start = Take();
        Take();  // ":"
        const Token& end = Take();
        bool firstFixed = false, lastFixed = false;
        const auto first = RowOf(start.text, &firstFixed), last = RowOf(end.text, &lastFixed);
        if (!first || !last) throw FormulaParseError("expected rows around ':'", start.position);
        const uint8_t parts = fixed::kFirstColumn | fixed::kLastColumn | (firstFixed ? fixed::kFirstRow : 0) |
                              (lastFixed ? fixed::kLastRow : 0);
        return Area(std::move(sheet), CellRef{*first, 1}, CellRef{*last, kMaxColumns}, parts);
    }

    // The area with its corners put in order, each coordinate keeping whether it was fixed.
    static FormulaTree Area(std::string sheet, CellRef a, CellRef b, uint8_t parts) {
        auto node = MakeNode(NodeKind::Reference);
        node->sheet = std::move(sheet);
        const bool aRowFixed = parts & fixed::kFirstRow, aColumnFixed = parts & fixed::kFirstColumn;
        const bool bRowFixed = parts & fixed::kLastRow, bColumnFixed = parts & fixed::kLastColumn;
        const bool rowsSwap = b.row < a.row, columnsSwap = b.column < a.column;
        node->first = CellRef{rowsSwap ? b.row : a.row, columnsSwap ? b.column : a.column};
        node->last = CellRef{rowsSwap ? a.row : b.row, columnsSwap ? a.column : b.column};
        node->fixedParts = uint8_t(((rowsSwap ? bRowFixed : aRowFixed) ? fixed::kFirstRow : 0) |
                                   ((columnsSwap ? bColumnFixed : aColumnFixed) ? fixed::kFirstColumn : 0) |
                                   ((rowsSwap ? aRowFixed : bRowFixed) ? fixed::kLastRow : 0) |
                                   ((columnsSwap ? aColumnFixed : bColumnFixed) ? fixed::kLastColumn : 0));
        return node;
    }

    FormulaTree ArrayConstant() {
        const size_t start = Take().position;  // "{"
        auto node = MakeNode(NodeKind::Array);
        int32_t columns = 0;
        while (true) {
            ++node->rows;
            for (columns = 0;; ++columns) {
                Adopt(*node, ArrayElement(), Peek().position);
                if (!TakeOperator(",")) break;
            }
            ++columns;
            if (node->columns == 0) node->columns = columns;
            if (columns != node->columns) throw FormulaParseError("rows of an array differ in length", start);
            if (TakeOperator("}")) return node;
            Expect(";");
        }
    }

    FormulaTree ArrayElement() {
        const bool negative = TakeOperator("-");
        if (!negative) TakeOperator("+");
        const Token& token = Peek();
        if (token.kind == TokenKind::Number) {
            auto node = MakeNode(NodeKind::Number);
            node->number = negative ? -Take().number : Take().number;
            return node;
        }
        if (!negative) {
            if (token.kind == TokenKind::Text || token.kind == TokenKind::Error) return Primary();
            const std::string upper = token.kind == TokenKind::Word ? FoldName(token.text) : std::string();
            if (upper == "TRUE" || upper == "FALSE") return Primary();
        }
        throw FormulaParseError("an array holds constants only", token.position);
    }

    FormulaTree Call() {
        DepthGuard guard(*this);
        auto node = MakeNode(NodeKind::Call);
        node->text = std::string(WithoutFormPrefix(FoldName(Take().text)));
        node->code = FindFunction(node->text);
        Expect("(");
        if (TakeOperator(")")) return node;
        while (true) {
            const size_t position = Peek().position;
            if (IsOperator(Peek(), ",") || IsOperator(Peek(), ")"))
                Adopt(*node, MakeNode(NodeKind::Missing), position);
            else
                Adopt(*node, Expression(), position);
            if (TakeOperator(")")) {
                SpreadUnions(*node);
                return node;
            }
            Expect(",");
        }
    }

    // A function that gathers the values of all its arguments alike (SUM, COUNT, MAX, ...) takes the areas
    // of a union as arguments of their own, which gives the same answer; elsewhere a union stays, and gives
    // #VALUE! where one area belongs.
    static void SpreadUnions(FormulaNode& call) {
        if (call.code < 0 || FunctionAt(call.code).maxArgs != kAnyCount) return;
        static constexpr std::string_view kPositional[] = {"CHOOSE", "SWITCH", "IFS", "LET", "SUMPRODUCT",
                                                           "SUMIFS", "COUNTIFS", "AVERAGEIFS", "MAXIFS", "MINIFS"};
        for (std::string_view name : kPositional)
            if (call.text == name) return;
        std::vector<FormulaTree> spread;
        std::vector<FormulaTree> pending;
        for (auto& child : call.children) {
            pending.push_back(std::move(child));
            while (!pending.empty()) {
                FormulaTree part = std::move(pending.back());
                pending.pop_back();
                if (part->kind == NodeKind::Binary && part->op == BinaryOp::Union) {
                    pending.push_back(std::move(part->children[1]));
                    pending.push_back(std::move(part->children[0]));
                } else {
                    spread.push_back(std::move(part));
                }
            }
        }
        call.children = std::move(spread);
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

FormulaTree FormulaParser::Parse(std::string_view formula) { return Parser(FormulaLexer::Tokenize(formula)).Formula(); }

}  // namespace torvane::suite
