#include "suite/sheet/formula/formula_file_form.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/function_library.h"
#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kPrefix = "_XLFN.";

// The tokens of a formula's text without its equals sign, or none when it cannot be read.
std::optional<std::vector<Token>> TokensOf(std::string_view body) {
    try {
        return FormulaLexer::Tokenize(body);
    } catch (const FormulaLexError&) {
        return std::nullopt;
    }
}

// Calls the edit with the byte range and upper-case name of every function name in the formula; the
// formula's own text with the edits made, or the formula unchanged when it cannot be read.
template <class Edit>
std::string EditFunctionNames(std::string_view formula, Edit&& edit) {
    const bool equals = !formula.empty() && formula.front() == '=';
    const std::string_view body = equals ? formula.substr(1) : formula;
    const std::optional<std::vector<Token>> read = TokensOf(body);
    if (!read) return std::string(formula);
    const std::vector<Token>& tokens = *read;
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

// The functions of the worksheet's own newer edition take a second prefix.
std::string_view PrefixOf(const std::string& upper) {
    return upper == "FILTER" || upper == "SORT" ? "_xlfn._xlws." : "_xlfn.";
}

// A1# written as the form keeps it: _xlfn.ANCHORARRAY(A1).
std::string WithAnchorArrays(std::string_view formula) {
    if (formula.find('#') == std::string_view::npos) return std::string(formula);
    const bool equals = !formula.empty() && formula.front() == '=';
    const std::string_view body = equals ? formula.substr(1) : formula;
    const std::optional<std::vector<Token>> read = TokensOf(body);
    if (!read) return std::string(formula);
    const std::vector<Token>& tokens = *read;
    std::string result(equals ? "=" : "");
    size_t copied = 0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& spill = tokens[i];
        if (spill.kind != TokenKind::Operator || spill.text != "#") continue;
        // The cell, with the sheet before it when one is named.
        size_t start = tokens[i - 1].position;
        if (i >= 3 && tokens[i - 2].kind == TokenKind::Operator && tokens[i - 2].text == "!") start = tokens[i - 3].position;
        result.append(body, copied, start - copied);
        result += "_xlfn.ANCHORARRAY(" + std::string(body.substr(start, tokens[i - 1].end - start)) + ")";
        copied = spill.end;
    }
    result.append(body.substr(copied));
    return result;
}

}  // namespace

std::string FormulaForFile(std::string_view formula) {
    const std::string anchored = WithAnchorArrays(formula);
    // Most formulas of a report call no function newer than the form: one that does not hold such a name
    // anywhere goes out as it is, unread.
    if (!MayCallNewerFunction(anchored)) return anchored;
    return EditFunctionNames(anchored, [](std::string_view written, const std::string& upper) {
        if (upper.starts_with(kPrefix)) return std::string(written);
        return IsNewerFunction(upper) ? std::string(PrefixOf(upper)) + std::string(written) : std::string(written);
    });
}

std::string FormulaFromFile(std::string_view formula) {
    // A formula without a prefix stays as it is, unread.
    if (!HasPrefix(formula)) return std::string(formula);
    return EditFunctionNames(formula, [](std::string_view written, const std::string& upper) {
        for (std::string_view prefix : {std::string_view("_XLFN._XLWS."), kPrefix})
            if (upper.starts_with(prefix) && IsNewerFunction(std::string_view(upper).substr(prefix.size())))
                return std::string(written.substr(prefix.size()));
        return std::string(written);
    });
}

}  // namespace torvane::suite
