#include "suite/sheet/formula/formula_file_form.h"

#include <algorithm>
#include <vector>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/function_library.h"
#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kPrefix = "_XLFN.";

// Calls the edit with the byte range and upper-case name of every function name in the formula; the
// formula's own text with the edits made, or the formula unchanged when it cannot be read.
template <class Edit>
std::string EditFunctionNames(std::string_view formula, Edit&& edit) {
    const bool equals = !formula.empty() && formula.front() == '=';
    const std::string_view body = equals ? formula.substr(1) : formula;
    std::vector<Token> tokens;
    try {
        tokens = FormulaLexer::Tokenize(body);
    } catch (const FormulaLexError&) {
        return std::string(formula);
    }
    std::string result(equals ? "=" : "");
    size_t copied = 0;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const Token& next = tokens[i + 1];
        if (token.kind != TokenKind::Word || next.kind != TokenKind::Operator || next.text != "(") continue;
        result.append(body, copied, token.position - copied);
        result += edit(body.substr(token.position, token.end - token.position), FoldName(token.text));
        copied = token.end;
    }
    result.append(body.substr(copied));
    return result;
}

bool SameLetters(char a, char b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(a) == b;
}

bool MayCallNewerFunction(std::string_view formula) {
    if (formula.find('(') == std::string_view::npos) return false;
    for (std::string_view name : NewerFunctionNames())
        if (std::search(formula.begin(), formula.end(), name.begin(), name.end(), SameLetters) != formula.end())
            return true;
    return false;
}

bool HasPrefix(std::string_view formula) {
    for (size_t at = formula.find('_'); at != std::string_view::npos; at = formula.find('_', at + 1))
        if (FoldName(formula.substr(at, kPrefix.size())) == kPrefix) return true;
    return false;
}

}  // namespace

std::string FormulaForFile(std::string_view formula) {
    // Most formulas of a report call no function newer than the form: one that does not hold such a name
    // anywhere goes out as it is, unread.
    if (!MayCallNewerFunction(formula)) return std::string(formula);
    return EditFunctionNames(formula, [](std::string_view written, const std::string& upper) {
        return IsNewerFunction(upper) ? "_xlfn." + std::string(written) : std::string(written);
    });
}

std::string FormulaFromFile(std::string_view formula) {
    // A formula without a prefix stays as it is, unread.
    if (!HasPrefix(formula)) return std::string(formula);
    return EditFunctionNames(formula, [](std::string_view written, const std::string& upper) {
        if (upper.starts_with(kPrefix) && IsNewerFunction(std::string_view(upper).substr(kPrefix.size())))
            return std::string(written.substr(kPrefix.size()));
        return std::string(written);
    });
}

}  // namespace torvane::suite
