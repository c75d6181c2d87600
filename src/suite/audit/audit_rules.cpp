#include "suite/audit/audit_rules.h"

#include <string_view>

#include <fmt/format.h>

#include "suite/i18n/suite_text.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_values.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kRulePrefix = "__AUDIT";

bool IsAuditRule(const DefinedName& name) { return name.hidden && FoldName(name.name).starts_with(kRulePrefix); }

void CollectRules(const NameTable& names, std::optional<size_t> sheet, std::vector<AuditRule>& rules) {
    for (const DefinedName& name : names)
        if (IsAuditRule(name)) rules.push_back({name.name, name.value, name.comment, sheet});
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

std::optional<RuleFailure> CheckRule(SpreadsheetControl& control, const AuditRule& rule) {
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
        if (failure.left && failure.right)
            text.append(fmt::format(fmt::runtime(SuiteText("{0}（{1}）：{2} 不成立（{3} 与 {4}）。")), what, where,
                                    condition, Shown(*failure.left), Shown(*failure.right)));
        else
            text.append(fmt::format(fmt::runtime(SuiteText("{0}（{1}）：{2} 不成立（结果为 {3}）。")), what, where,
                                    condition, Shown(failure.value)));
    }
    return text;
}

}  // namespace torvane::suite
