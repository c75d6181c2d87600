// The report properties of an opened workbook, read back by the host: the component leaves them as hidden
// defined names whose values are ="ENCODE_..." texts, of the workbook (__RptType__, __ReportName__, ...) or of
// each sheet (__RptYear__, __RptBeginDate__, ...). The host takes the sheet properties from the first sheet,
// since the component writes the same value on every sheet.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::host {

// The __RptType__ kinds: a template opened for modification, report data opened for filling or for viewing.
inline constexpr int32_t kKindTemplate = 2;
inline constexpr int32_t kKindFill = 8;
inline constexpr int32_t kKindView = 7;

class ReportProperties {
public:
    [[nodiscard]] static ReportProperties Read(const suite::Workbook& book);

    // The decoded value; Empty when the workbook does not hold the property.
    [[nodiscard]] Variant Get(std::string_view name) const;
    // Properties whose value could not be decoded, with what was wrong.
    [[nodiscard]] const std::vector<std::string>& Problems() const { return problems_; }

    [[nodiscard]] std::optional<int32_t> Kind() const { return Whole("__RptType__"); }
    [[nodiscard]] std::optional<int32_t> TemplateId() const { return Whole("__CsRptGroupID__"); }
    [[nodiscard]] std::string TemplateName() const { return Text("__ReportName__"); }
    [[nodiscard]] std::string CompanyNum() const { return Text("__CsCompanyNum__"); }
    [[nodiscard]] std::optional<int32_t> Cycle() const { return Whole("__CycleID__"); }
    [[nodiscard]] std::optional<int32_t> Period() const { return Whole("__CsPeriod__"); }
    [[nodiscard]] std::optional<int32_t> Year() const { return Whole("__RptYear__"); }
    [[nodiscard]] std::optional<int32_t> CurrencyId() const { return Whole("__CsCurrencyID__"); }
    [[nodiscard]] std::string CurrencyNumber() const { return Text("__CsCurrencyNumber__"); }
    [[nodiscard]] std::optional<Date> Day() const;

    // A whole number or a text; nothing when the property is missing or of another kind.
    [[nodiscard]] std::optional<int32_t> Whole(std::string_view name) const;
    [[nodiscard]] std::string Text(std::string_view name) const;

private:
    std::map<std::string, Variant, std::less<>> values_;
    std::vector<std::string> problems_;
};

// What the kind stands for: "template", "fill", "view".
[[nodiscard]] std::string KindName(std::optional<int32_t> kind);

// A report's period as people write it: 2024-05-17 (daily), 2024-05, 2024-Q2, 2024-H1, 2024 (yearly);
// "2024 P13" for a cycle that is no cycle, "P5" without a year, empty when nothing is known.
[[nodiscard]] std::string PeriodLabel(std::optional<int32_t> cycle, std::optional<int32_t> year,
                                      std::optional<int32_t> period, std::optional<Date> day);

}  // namespace torvane::host
