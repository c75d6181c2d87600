// The job that a CsRpt method shows the report list dialog for. The method writes the mode into the form's
// Tag as its text ("Data", "Formula", "DelModult", "ViewCsRpt", "InAudit" or "CheckALL"); the dialog reads the
// Tag once, when it is activated, and knows its mode from then on by this enumeration.
#pragma once

#include <optional>
#include <string_view>

namespace torvane {

enum class ReportListMode {
    kFillData,            // "Data": open a period's report to fill it
    kModifyTemplate,      // "Formula": open a template to modify it
    kDeleteTemplates,     // "DelModult"
    kViewData,            // "ViewCsRpt": open a stored period to view it, deleted templates included
    kInTableAudit,        // "InAudit"
    kPreSubmissionCheck,  // "CheckALL"
};

// The Tag text of a mode, and the mode of a Tag text; nothing for a text that names no mode.
[[nodiscard]] std::string_view TagOf(ReportListMode mode);
[[nodiscard]] std::optional<ReportListMode> ModeOfTag(std::string_view tag);

}  // namespace torvane
