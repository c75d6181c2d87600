#include "suite/audit/audit_rules.h"

#include <string_view>

#include <fmt/format.h>

#include "suite/calls/suite_text.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/formula_values.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kRulePrefix = "__AUDIT";

bool IsAuditRule(const DefinedName& name) { return FoldName(name.name).starts_with(kRulePrefix); }

// The comment says what the rule wants; without one (Calc drops it) the text of the rule's IF form does.
void CollectRules(const NameTable& names, std::optional<size_t> sheet, std::vector<AuditRule>& rules) {
    for (const DefinedName& name : names) {
        if (!IsAuditRule(name)) continue;
        const auto form = ReadRuleForm(name.value);
        if (!form) {
            rules.push_back({name.name, name.value, name.comment, sheet, false});
            continue;
        }
        rules.push_back({name.name, form->condition, name.comment.empty() ? form->description : name.comment, sheet, true});
    }
}

bool IsOperator(const Token& token, std::string_view text) {
    return token.kind == TokenKind::Operator && token.text == text;
}

bool Holds(const Variant& value) {
    if (value.Type() == VarType::Boolean) return value.BoolValue();
    return value.Type() == VarType::Double && value.DoubleValue() != 0;
}

bool IsComparison(const Token& token) {
    if (token.kind != TokenKind::Operator) return false;
    for (std::string_view op : {"=", "<>", "<", ">", "<=", ">="})
        if (token.text == op) return true;
    return false;
}

std::string Shown(const Variant& value) {
    const TextOrError text = AsText(value);
    return text.error ? std::string(ErrorValueText(text.error)) : text.value;
}

std::string WithoutEquals(const std::string& formula) {
    return formula.starts_with('=') ? formula.substr(1) : formula;
}

}  // namespace

bool WriteRulesInTheFormCalcKeeps(Workbook& book) {
    struct Rewrite {
        NameScope scope;
        std::string name, value;
    };
    std::vector<Rewrite> rewrites;
    const auto collect = [&](const NameTable& names, NameScope scope) {
        for (const DefinedName& name : names) {
            if (!IsAuditRule(name) || name.comment.empty()) continue;
            const auto form = ReadRuleForm(name.value);
            if (!form || !form->description.empty()) continue;
            std::string text;
            for (const char c : name.comment) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            rewrites.push_back({scope, name.name, fmt::format("=IF({},TRUE,\"{}\")", WithoutEquals(form->condition), text)});
        }
    };
    collect(book.Names(), NameScope::OfWorkbook());
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet) collect(book.SheetAt(sheet).Names(), NameScope::OfSheet(sheet));
    if (rewrites.empty()) return false;
    const bool protectionLifted = book.DisableNameProtect();
    book.SetDisableNameProtect(true);
    for (const auto& rewrite : rewrites) book.SetNameValue(rewrite.scope, rewrite.name, rewrite.value);
    book.SetDisableNameProtect(protectionLifted);
    return true;
}

std::vector<AuditRule> FindAuditRules(const Workbook& book) {
    std::vector<AuditRule> rules;
    CollectRules(book.Names(), std::nullopt, rules);
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet) CollectRules(book.SheetAt(sheet).Names(), sheet, rules);
    return rules;
}

std::optional<ConditionSides> SplitComparison(const std::string& condition) {
    const std::string body = WithoutEquals(condition);
    std::vector<Token> tokens;
    try {
        tokens = FormulaLexer::Tokenize(body);
    } catch (const FormulaLexError&) {
        return std::nullopt;
    }
    // Comparisons bind loosest and group from the left, so the last one outside all parentheses is the
    // outermost operation.
    const Token* split = nullptr;
    int depth = 0;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Operator && token.text == "(") ++depth;
        if (token.kind == TokenKind::Operator && token.text == ")") --depth;
        if (depth == 0 && IsComparison(token)) split = &token;
    }
    if (!split || split->position == 0) return std::nullopt;
    const size_t after = split->position + split->text.size();
    if (after >= body.size()) return std::nullopt;
    return ConditionSides{body.substr(0, split->position), split->text, body.substr(after)};
}

std::optional<RuleForm> ReadRuleForm(const std::string& formula) {
    const std::string body = WithoutEquals(formula);
    try {
        (void)FormulaParser::Parse("=" + body);
    } catch (const FormulaLexError&) {
        return std::nullopt;
    } catch (const FormulaParseError&) {
        return std::nullopt;
    }
    const RuleForm plain{"=" + body, {}};
    const std::vector<Token> tokens = FormulaLexer::Tokenize(body);
    // IF ( condition , value , "text" ) End: the commas and the closing parenthesis at the depth of the IF.
    if (tokens.size() < 8 || tokens[0].kind != TokenKind::Word || FoldName(tokens[0].text) != "IF" ||
        !IsOperator(tokens[1], "("))
        return plain;
    std::vector<size_t> commas;
    size_t close = 0;
    int depth = 0;
    for (size_t i = 1; i < tokens.size() && close == 0; ++i) {
        if (IsOperator(tokens[i], "(")) ++depth;
        if (IsOperator(tokens[i], ")") && --depth == 0) close = i;
        if (depth == 1 && IsOperator(tokens[i], ",")) commas.push_back(i);
    }
    if (commas.size() != 2 || close != tokens.size() - 2 || commas[1] + 2 != close ||
        tokens[commas[1] + 1].kind != TokenKind::Text || commas[0] == 2)
        return plain;
    const size_t from = tokens[2].position, to = tokens[commas[0]].position;
    return RuleForm{"=" + body.substr(from, to - from), tokens[commas[1] + 1].text};
}

std::optional<RuleFailure> CheckRule(SpreadsheetControl& control, const AuditRule& rule) {
    if (!rule.readable) return RuleFailure{rule, Variant(), std::nullopt, std::nullopt};
    const int32_t sheet = rule.sheet ? static_cast<int32_t>(*rule.sheet) + 1 : 1;
    Variant value = control.EvaluateOnSheet(rule.condition, sheet);
    if (Holds(value)) return std::nullopt;
    RuleFailure failure{rule, std::move(value), std::nullopt, std::nullopt};
    if (const auto sides = SplitComparison(rule.condition)) {
        failure.left = control.EvaluateOnSheet(sides->left, sheet);
        failure.right = control.EvaluateOnSheet(sides->right, sheet);
    }
    return failure;
}

std::string DescribeFailures(const std::string& templateName, const std::string& currencyName, const Workbook& book,
                             const std::vector<RuleFailure>& failures) {
    std::string text = fmt::format(fmt::runtime(SuiteText("报表 {0}（币别 {1}）表内审核发现 {2} 项错误：")),
                                   templateName, currencyName, failures.size());
    for (const RuleFailure& failure : failures) {
        const AuditRule& rule = failure.rule;
        const std::string what = rule.description.empty() ? rule.name : rule.description;
        const std::string where = rule.sheet && *rule.sheet < book.SheetCount() ? book.SheetAt(*rule.sheet).Name()
                                                                                : SuiteText("整个工作簿");
        const std::string condition = WithoutEquals(rule.condition);
        text.append("\n");
        if (!rule.readable)
            text.append(fmt::format(fmt::runtime(SuiteText("{0}（{1}）：这条规则无法读取（{2}），按未通过处理。")), what,
                                    where, condition));
        else if (failure.left && failure.right)
            text.append(fmt::format(fmt::runtime(SuiteText("{0}（{1}）：{2} 不成立（{3} 与 {4}）。")), what, where,
                                    condition, Shown(*failure.left), Shown(*failure.right)));
        else
            text.append(fmt::format(fmt::runtime(SuiteText("{0}（{1}）：{2} 不成立（结果为 {3}）。")), what, where,
                                    condition, Shown(failure.value)));
    }
    return text;
}

}  // namespace torvane::suite
