// The audit rules that travel with a template: hidden defined names whose name begins with __Audit, whose
// formula is a condition that the filled report must meet, and whose comment says what the rule wants. A
// rule of a sheet is evaluated on that sheet; a rule of the workbook on the first sheet, so its references
// name their sheets. A rule holds when its condition gives TRUE or a number other than 0.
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
    std::string condition;  // the name's formula, "=B6=SUM(B3:B5)"
    std::string description;
    std::optional<size_t> sheet;  // the sheet of the rule's scope (from 0); none for the workbook
};

struct RuleFailure {
    AuditRule rule;
    Variant value;  // what the condition gave
    // The two sides, when the condition is a comparison.
    std::optional<Variant> left, right;
};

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
