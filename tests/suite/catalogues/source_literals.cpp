#include "suite/catalogues/source_literals.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace torvane::suite {
namespace {

struct Token {
    enum class Kind { kIdentifier, kString, kNumber, kCharacter, kPunctuation };
    Kind kind;
    std::string text;  // a string's resolved text
    int line;
};

bool StartsIdentifier(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool InIdentifier(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Resolves the escape at source[at] (a backslash) into text and leaves at on its last character.
void ResolveEscape(std::string_view source, size_t& at, std::string& text) {
    if (++at >= source.size()) return;
    const char c = source[at];
    auto digits = [&](int base, size_t most) {
        unsigned value = 0;
        size_t taken = 0;
        for (; taken < most && at + 1 < source.size(); ++taken) {
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(source[at + 1])));
            const int digit = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : base;
            if (digit >= base) break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            ++at;
        }
        text += static_cast<char>(value);
    };
    switch (c) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'a': text += '\a'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'v': text += '\v'; break;
        case 'x': digits(16, 8); break;
        default:
            if (c >= '0' && c <= '7') {
                --at;
                digits(8, 3);
            } else {
                text += c;  // \\ \" \' \? and what this reading does not need to know
            }
    }
}

class Lexer {
public:
    explicit Lexer(std::string_view source) : s_(source) {}

    std::vector<Token> Tokens() {
        std::vector<Token> tokens;
        bool lineStart = true;
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (c == '\n') {
                ++line_, ++at_, lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (lineStart && c == '#') {
                SkipDirective();
            } else if (s_.compare(at_, 2, "//") == 0) {
                while (at_ < s_.size() && s_[at_] != '\n') ++at_;
            } else if (s_.compare(at_, 2, "/*") == 0) {
                for (at_ += 2; at_ < s_.size() && s_.compare(at_, 2, "*/") != 0; ++at_)
                    if (s_[at_] == '\n') ++line_;
                at_ += 2;
            } else {
                lineStart = false;
                tokens.push_back(Next());
            }
        }
        return tokens;
    }

private:
    void SkipDirective() {
        for (; at_ < s_.size() && s_[at_] != '\n'; ++at_)
            if (s_[at_] == '\\' && at_ + 1 < s_.size() && s_[at_ + 1] == '\n') ++at_, ++line_;
    }

    Token Next() {
        const char c = s_[at_];
        const int line = line_;
        if (StartsIdentifier(c)) {
            const size_t start = at_;
            while (at_ < s_.size() && InIdentifier(s_[at_])) ++at_;
            const std::string word(s_.substr(start, at_ - start));
            static constexpr std::array<std::string_view, 9> kPrefixes = {"R",   "u8", "u",  "U", "L",
                                                                          "u8R", "uR", "UR", "LR"};
            if (at_ < s_.size() && s_[at_] == '"' && std::ranges::find(kPrefixes, word) != kPrefixes.end())
                return {Token::Kind::kString, word.ends_with('R') ? RawString() : String(), line};
            return {Token::Kind::kIdentifier, word, line};
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && at_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_ + 1])))) {
            const size_t start = at_;
            for (++at_; at_ < s_.size(); ++at_) {
                const char d = s_[at_];
                const bool exponentSign = (d == '+' || d == '-') && std::strchr("eEpP", s_[at_ - 1]) != nullptr;
                if (!InIdentifier(d) && d != '.' && d != '\'' && !exponentSign) break;
            }
            return {Token::Kind::kNumber, std::string(s_.substr(start, at_ - start)), line};
        }
        if (c == '"') return {Token::Kind::kString, String(), line};
        if (c == '\'') {
            for (++at_; at_ < s_.size() && s_[at_] != '\''; ++at_)
                if (s_[at_] == '\\') ++at_;
            ++at_;
            return {Token::Kind::kCharacter, "'", line};
        }
        // '>>' stays two tokens, which close two template argument lists as often as they shift.
        for (const std::string_view pair : {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "<<"})
            if (s_.compare(at_, 2, pair) == 0) {
                at_ += 2;
                return {Token::Kind::kPunctuation, std::string(pair), line};
            }
        ++at_;
        return {Token::Kind::kPunctuation, std::string(1, c), line};
    }

    std::string String() {
        std::string text;
        for (++at_; at_ < s_.size() && s_[at_] != '"' && s_[at_] != '\n'; ++at_) {
            if (s_[at_] == '\\')
                ResolveEscape(s_, at_, text);
            else
                text += s_[at_];
        }
        ++at_;
        return text;
    }

    std::string RawString() {
        const size_t open = s_.find('(', at_);
        if (open == std::string_view::npos) return at_ = s_.size(), std::string();
        const std::string close = ")" + std::string(s_.substr(at_ + 1, open - at_ - 1)) + "\"";
        size_t end = s_.find(close, open);
        if (end == std::string_view::npos) end = s_.size();
        std::string text(s_.substr(open + 1, end - open - 1));
        line_ += static_cast<int>(std::ranges::count(text, '\n'));
        at_ = std::min(s_.size(), end + close.size());
        return text;
    }

    std::string_view s_;
    size_t at_ = 0;
    int line_ = 1;
};

// An open bracket and what it opened.
struct Frame {
    char open = 0;  // '(', '[', '{'; 0 for the file itself
    std::string callee;
    int argument = 0;  // also the element of a brace list
    size_t elementStart = 0;
    bool initializer = false;  // a brace list rather than a block
    std::string function, table, tableType;
};

bool Is(const Token& token, std::string_view text) { return token.kind != Token::Kind::kString && token.text == text; }
bool IsIdentifier(const Token& token) { return token.kind == Token::Kind::kIdentifier; }

bool IsKeyword(std::string_view word) {
    for (const std::string_view keyword : {"if", "for", "while", "switch", "catch", "return", "else", "do", "try",
                                           "sizeof", "decltype", "alignof", "noexcept", "static_assert"})
        if (word == keyword) return true;
    return false;
}

class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : t_(std::move(tokens)) { frames_.push_back(Frame{}); }

    std::vector<SourceLiteral> Literals() {
        for (size_t i = 0; i < t_.size(); ++i) {
            const Token& token = t_[i];
            if (token.kind == Token::Kind::kString) {
                i = TakeLiteral(i);
                continue;
            }
            if (token.kind != Token::Kind::kPunctuation) continue;
            Frame& top = frames_.back();
            if (Is(token, "(")) {
                Frame frame = Inner(i);
                frame.callee = NameBefore(i);
                frames_.push_back(std::move(frame));
            } else if (Is(token, "[")) {
                frames_.push_back(Inner(i));
            } else if (Is(token, "{")) {
                frames_.push_back(Brace(i));
            } else if (Is(token, ")") || Is(token, "]") || Is(token, "}")) {
                const char open = token.text[0] == ')' ? '(' : token.text[0] == ']' ? '[' : '{';
                while (frames_.size() > 1) {
                    const bool matches = frames_.back().open == open;
                    frames_.pop_back();
                    if (matches) break;
                }
                if (open == '{' && !frames_.back().initializer && frames_.back().open != '(')
                    frames_.back().elementStart = i + 1;
            } else if (Is(token, ",")) {
                ++top.argument;
                top.elementStart = i + 1;
            } else if (Is(token, ";")) {
                top.elementStart = i + 1;
            }
        }
        return std::move(literals_);
    }

private:
    Frame Inner(size_t at) const {
        const Frame& parent = frames_.back();
        Frame frame;
        frame.open = t_[at].text[0];
        frame.elementStart = at + 1;
        frame.function = parent.function;
        frame.table = parent.table;
        frame.tableType = parent.tableType;
        return frame;
    }

    // The name before t_[at], over the template arguments of a `name<...>`; empty when there is none.
    std::string NameBefore(size_t at) const {
        if (at == 0) return {};
        size_t j = at - 1;
        if (Is(t_[j], ">")) {
            int depth = 0;
            for (;; --j) {
                if (Is(t_[j], ">"))
                    ++depth;
                else if (Is(t_[j], "<") && --depth == 0)
                    break;
                if (j == 0) return {};
            }
            if (j == 0) return {};
            --j;
        }
        return IsIdentifier(t_[j]) ? t_[j].text : std::string();
    }

    // The index of the bracket that opens the one that closes at t_[at].
    size_t Opening(size_t at) const {
        const std::string close = t_[at].text, open = close == ")" ? "(" : "[";
        int depth = 0;
        for (size_t j = at;; --j) {
            if (Is(t_[j], close))
                ++depth;
            else if (Is(t_[j], open) && --depth == 0)
                return j;
            if (j == 0) return 0;
        }
    }

    Frame Brace(size_t at) {
        Frame frame = Inner(at);
        const Frame& parent = frames_.back();
        size_t before = at;
        while (before > 0 && IsIdentifier(t_[before - 1]) &&
               (t_[before - 1].text == "const" || t_[before - 1].text == "noexcept" ||
                t_[before - 1].text == "override" || t_[before - 1].text == "final" ||
                t_[before - 1].text == "mutable"))
            --before;
        if (before == 0) return frame;
        const Token& prev = t_[before - 1];
        if (Is(prev, ")") || Is(prev, "]")) {
            // A function's body, or a block of a statement or a lambda (`[&] {` has no parameters).
            const size_t open = Opening(before - 1);
            const std::string name = Is(prev, "]") ? std::string() : NameBefore(open);
            if (!name.empty() && !IsKeyword(name) && !(open > 0 && Is(t_[open - 1], "]"))) frame.function = name;
            frame.table.clear(), frame.tableType.clear();
            return frame;
        }
        bool declaresType = false;
        for (size_t j = parent.elementStart; j < at; ++j)
            for (const std::string_view word : {"namespace", "struct", "class", "enum", "union"})
                declaresType = declaresType || (IsIdentifier(t_[j]) && t_[j].text == word);
        const bool list = parent.initializer || parent.open == '(' || parent.open == '[' || Is(prev, "=") ||
                          Is(prev, "return") || Is(prev, ">") ||
                          (IsIdentifier(prev) && !IsKeyword(prev.text) && !declaresType);
        if (!list) {
            frame.table.clear(), frame.tableType.clear();
            return frame;
        }
        frame.initializer = true;
        if (parent.initializer || parent.open == '(' || parent.open == '[') return frame;
        size_t name = before - 1;
        if (Is(prev, "=")) {
            if (name == 0) return frame;
            --name;
            while (name > 0 && Is(t_[name], "]")) {
                const size_t open = Opening(name);
                name = open > 0 ? open - 1 : 0;
            }
        }
        if (!IsIdentifier(t_[name]) || IsKeyword(t_[name].text)) return frame;
        frame.table = t_[name].text;
        frame.tableType = NameBefore(name);
        return frame;
    }

    // Reads the literals that start at t_[at] as one and returns the index of the last.
    size_t TakeLiteral(size_t at) {
        const Frame& top = frames_.back();
        SourceLiteral literal;
        literal.line = t_[at].line;
        size_t last = at;
        for (; last < t_.size() && t_[last].kind == Token::Kind::kString; ++last) literal.text += t_[last].text;
        --last;
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            if (frame->open == '{' && !frame->initializer) break;
            if (frame->open != '(') continue;
            if (literal.callee.empty()) {
                literal.callee = frame->callee;
                literal.argument = frame->argument;
                literal.directArgument = &*frame == &top;
            } else {
                literal.outerCallee = frame->callee;
                literal.outerArgument = frame->argument;
                break;
            }
        }
        const Token* previous = at > top.elementStart ? &t_[at - 1] : nullptr;
        const Token* next = last + 1 < t_.size() ? &t_[last + 1] : nullptr;
        const bool opens =
            !previous || Is(*previous, "?") || Is(*previous, ":") || Is(*previous, "=") || Is(*previous, "return");
        const bool closes =
            !next || Is(*next, ",") || Is(*next, ")") || Is(*next, "}") || Is(*next, ":") || Is(*next, ";");
        literal.whole = opens && closes;
        for (size_t j = at; j > top.elementStart + 1; --j)
            if (Is(t_[j - 1], "=") && IsIdentifier(t_[j - 2])) {
                literal.assigned = t_[j - 2].text;
                break;
            }
        literal.function = top.function;
        literal.table = top.table;
        literal.tableType = top.tableType;
        literal.element = top.initializer ? top.argument : -1;
        literals_.push_back(std::move(literal));
        return last;
    }

    std::vector<Token> t_;
    std::vector<Frame> frames_;
    std::vector<SourceLiteral> literals_;
};

}  // namespace

std::vector<SourceLiteral> LiteralsOfSource(std::string_view source) {
    return Reader(Lexer(source).Tokens()).Literals();
}

}  // namespace torvane::suite
