// The in-table audit's part in a report's submission: a passed or failed audit of a stored report is kept in
// its history, for the revision that the audit checked. The audit tells the report by the properties that the
// component wrote into its workbook, and counts it only when the workbook it checked is that report's content
// as the session's company stores it now; anything else (a template, another company's data, content that
// was saved again meanwhile) leaves no trace.
#pragma once

#include <optional>

#include "suite/objects/submissions.h"
#include "suite/sheet_components/report_properties.h"

namespace torvane::suite {

class SpreadsheetControl;

// The report that the component's properties in a workbook name; nothing for a workbook of no period's
// report (a template, or properties missing). The host tells by it too which report an open workbook is.
[[nodiscard]] std::optional<SubmissionKey> ReportOfWorkbook(const ReportProperties& properties);

// Without a session in the process nothing is recorded.
void RecordAuditOutcome(const SpreadsheetControl& control, bool passed);

}  // namespace torvane::suite
