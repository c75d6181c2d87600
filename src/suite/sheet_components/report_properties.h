// The report properties of a workbook, read back: the component leaves them as hidden defined names whose
// values are ="ENCODE_..." texts, of the workbook (__RptType__, __ReportName__, ...) or of each sheet
// (__RptYear__, __RptBeginDate__, ...). They are taken from the workbook and its first sheet, since the
// component writes the same value on every sheet. The host reads them from its open workbooks, the audit
// from the stored report it checks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "platform/suite/report_property_names.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

class ReportProperties {
public:
    [[nodiscard]] static ReportProperties Read(const Workbook& book);

    // The decoded value; Empty when the workbook does not hold the property.
    [[nodiscard]] Variant Get(std::string_view name) const;
    // Properties whose value could not be decoded, with what was wrong.
    [[nodiscard]] const std::vector<std::string>& Problems() const { return problems_; }

    [[nodiscard]] std::optional<int32_t> Kind() const { return Whole(report_property::kRptType); }
    [[nodiscard]] std::optional<int32_t> TemplateId() const { return Whole(report_property::kCsRptGroupID); }
    [[nodiscard]] std::string TemplateName() const { return TextOf(report_property::kReportName); }
    [[nodiscard]] std::string CompanyNum() const { return TextOf(report_property::kCsCompanyNum); }
    [[nodiscard]] std::optional<int32_t> Cycle() const { return Whole(report_property::kCycleID); }
    [[nodiscard]] std::optional<int32_t> Period() const { return Whole(report_property::kCsPeriod); }
    [[nodiscard]] std::optional<int32_t> Year() const { return Whole(report_property::kRptYear); }
    [[nodiscard]] std::optional<int32_t> CurrencyId() const { return Whole(report_property::kCsCurrencyID); }
    [[nodiscard]] std::string CurrencyNumber() const { return TextOf(report_property::kCsCurrencyNumber); }
    [[nodiscard]] std::optional<Date> Day() const;

    // A whole number or a text; nothing when the property is missing or of another kind.
    [[nodiscard]] std::optional<int32_t> Whole(std::string_view name) const;
    [[nodiscard]] std::string TextOf(std::string_view name) const;

private:
    std::map<std::string, Variant, std::less<>> values_;
    std::vector<std::string> problems_;
};

}  // namespace torvane::suite
