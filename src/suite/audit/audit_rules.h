// The audit rules that travel with a template: defined names whose name begins with __Audit (hidden or not:
// LibreOffice Calc drops the hidden flag when it saves), whose formula is a condition that the filled report
// must meet. What the rule wants is said by the name's comment, or, in the form that Calc keeps (it drops
// the comments of names too), by the text of =IF(condition, TRUE, "what the rule wants"). A rule of a sheet
// is evaluated on that sheet; a rule of the workbook on the first sheet, so its references name their sheets.
// A rule holds when its condition gives TRUE or a number other than 0; one that cannot be read fails.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

struct AuditRule {
    std::string name;
    std::string condition;  // "=B6=SUM(B3:B5)": the name's formula, or the condition of its IF form
    std::string description;
    std::optional<size_t> sheet;  // the sheet of the rule's scope (from 0); none for the workbook
    bool readable = true;         // false for a formula that is no formula: the rule fails, saying so
};

// The condition and the description of a rule's formula: the condition of =IF(condition, ..., "text") with
// that text, or the formula itself without one; nothing for a text that is no formula.
struct RuleForm {
    std::string condition;
    std::string description;
};
[[nodiscard]] std::optional<RuleForm> ReadRuleForm(const std::string& formula);

struct RuleFailure {
    AuditRule rule;
    Variant value;  // what the condition gave
    // The two sides, when the condition is a comparison.
    std::optional<Variant> left, right;
};

// Writes each rule whose description lives only in its name's comment in the IF form, with the comment as its
// text, so that the description survives a round through LibreOffice Calc; true when a rule was rewritten.
bool WriteRulesInTheFormCalcKeeps(Workbook& book);

// The workbook's rules: those of the workbook first, then each sheet's, each scope in the order of its names.
[[nodiscard]] std::vector<AuditRule> FindAuditRules(const Workbook& book);

// Evaluates the rule on the workbook the control holds, functions it does not know going to its
// FunctionCall event; nothing when the rule holds.
[[nodiscard]] std::optional<RuleFailure> CheckRule(SpreadsheetControl& control, const AuditRule& rule);

// The text and the two sides of a condition whose outermost operation is a comparison ("B6=SUM(B3:B5)" gives
// "B6", "=" and "SUM(B3:B5)"); nothing for any other condition.
struct ConditionSides {
    std::string left, op, right;
};
[[nodiscard]] std::optional<ConditionSides> SplitComparison(const std::string& condition);

// The message for the person: the template, the currency and each failed rule with what it compared.
[[nodiscard]] std::string DescribeFailures(const std::string& templateName, const std::string& currencyName,
                                           const Workbook& book, const std::vector<RuleFailure>& failures);

}  // namespace torvane::suite
