#include "suite/sheet/formula/formula_lexer.h"

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"

namespace torvane::suite {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Words take letters of any script (every byte of a multi-byte character), digits and the punctuation
// that names, sheet names and absolute addresses use.
bool IsWordChar(char c) {
    // Where char is signed, the bytes of a multi-byte character are negative and would fail the
    // 0x80 test without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' || c == '.' ||
           c == '$' || c == '\\' || c == '?';
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        while (true) {
            while (at_ < text_.size() &&
                   (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
                ++at_;
            if (at_ == text_.size()) break;
            tokens.push_back(Next());
            // The readers leave end at 0, so it is set here. In A1+20 the word spans 0 to 2, the
            // operator 2 to 3 and the number 3 to 5.
            tokens.back().end = at_;
        }
        tokens.push_back(Token{TokenKind::End, {}, 0, at_, at_});
        return tokens;
    }

private:
    Token Next() {
        const size_t start = at_;
        const char c = text_[at_];
        if (IsDigit(c) || (c == '.' && at_ + 1 < text_.size() && IsDigit(text_[at_ + 1]))) return NumberOrWord(start);
        if (c == '"') return Quoted(TokenKind::Text, '"', start);
        if (c == '\'') return Quoted(TokenKind::QuotedSheet, '\'', start);
        if (c == '#') return ErrorValue(start);
        if (IsWordChar(c)) return Word(start);
        if (c == '[') return ExternalSheet(start);
        for (std::string_view two : {"<>", "<=", ">="})
            if (text_.substr(at_, 2) == two) {
                at_ += 2;
                return Token{TokenKind::Operator, std::string(two), 0, start};
            }
        if (std::string_view("+-*/^&=<>%(),:!{};").find(c) != std::string_view::npos) {
            ++at_;
            return Token{TokenKind::Operator, std::string(1, c), 0, start};
        }
        throw FormulaLexError("unexpected character", start);
    }

    // A number, unless letters follow its digits, as in the row-first word 1A that no formula has; digits
    // followed by letters are left to the word rule so that the parser can refuse them.
    Token NumberOrWord(size_t start) {
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'E' || text_[at_] == 'e')) {
            size_t exponent = at_ + 1;
            if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
            // The exponent is taken only if a digit follows. 1E+3 is one number, but in 1E+A1 the
            // cursor stays on the E, so the word rule gives 1E and the + stands alone.
            if (exponent < text_.size() && IsDigit(text_[exponent])) {
                at_ = exponent;
                while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
            }
        }
        // A second dot ends the number instead of making a word: 1.2.3 gives the numbers 1.2 and
        // .3, which the parser refuses.
        if (at_ < text_.size() && IsWordChar(text_[at_]) && text_[at_] != '.') {
            at_ = start;
            return Word(start);
        }
        const std::string_view digits = text_.substr(start, at_ - start);
        const auto number = ParseNumberText(digits);
        if (!number) throw FormulaLexError("number out of range", start);
        return Token{TokenKind::Number, std::string(digits), *number, start};
    }

    Token Quoted(TokenKind kind, char quote, size_t start) {
        std::string value;
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] != quote) {
                value += text_[at_];
                continue;
            }
            // A doubled quote stands for one quote and does not end the value; the extra step
            // skips its second half.
            if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
                value += quote;
                ++at_;
                continue;
            }
            ++at_;
            return Token{kind, std::move(value), 0, start};
        }
        throw FormulaLexError(
            kind == TokenKind::Text ? "text without its closing quote" : "sheet name without its closing quote", start);
    }

    Token ErrorValue(size_t start) {
        // The longest error text is seven characters; try the longest match first.
        for (size_t length = 7; length >= 4; --length) {
            const std::string_view candidate = text_.substr(at_, length);
            if (ErrorValueCode(candidate)) {
                at_ += candidate.size();
                return Token{TokenKind::Error, std::string(candidate), 0, start};
            }
        }
        // Right after a cell, # is the spill operator: A1# is the area that A1's array spilled into.
        if (start > 0 && IsWordChar(text_[start - 1])) {
            ++at_;
            return Token{TokenKind::Operator, "#", 0, start};
        }
        throw FormulaLexError("unknown error value", start);
    }

    // [1]Sheet1, the sheet of another workbook that the workbook links to, numbered from 1; [1] alone for
    // its names.
    Token ExternalSheet(size_t start) {
        ++at_;
        const size_t digits = at_;
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
        if (at_ == digits || at_ >= text_.size() || text_[at_] != ']') throw FormulaLexError("unexpected character", start);
        ++at_;
        return Word(start);
    }

    Token Word(size_t start) {
        while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
        return Token{TokenKind::Word, std::string(text_.substr(start, at_ - start)), 0, start};
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

std::vector<Token> FormulaLexer::Tokenize(std::string_view formula) {
    // Only one sign is dropped, and only at the very start. The tokens hold copies of their text,
    // so they may outlive the formula.
    if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    return Scanner(formula).Run();
}

}  // namespace torvane::suite
