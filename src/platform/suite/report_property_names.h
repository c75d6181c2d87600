// The names of the report properties that the component leaves on a workbook as hidden defined names, and
// that the host and the suite read back: one spelling for every side, since a workbook written by one of
// them must be read by the others.
#pragma once

namespace torvane::report_property {

// Of the workbook.
inline constexpr char kRptType[] = "__RptType__";
inline constexpr char kReportName[] = "__ReportName__";
inline constexpr char kCsRptGroupID[] = "__CsRptGroupID__";
inline constexpr char kCsCompanyNum[] = "__CsCompanyNum__";
inline constexpr char kCycleID[] = "__CycleID__";
inline constexpr char kCsPeriod[] = "__CsPeriod__";
inline constexpr char kCsRevision[] = "__CsRevision__";
inline constexpr char kRptIsAudit[] = "__RptIsAudit__";

// Of each sheet.
inline constexpr char kRptCurrency[] = "__RptCurrency__";
inline constexpr char kCsCurrencyID[] = "__CsCurrencyID__";
inline constexpr char kCsCurrencyNumber[] = "__CsCurrencyNumber__";
inline constexpr char kRptBeginDate[] = "__RptBeginDate__";
inline constexpr char kRptEndDate[] = "__RptEndDate__";
inline constexpr char kRptYear[] = "__RptYear__";
inline constexpr char kRptPeriod[] = "__RptPeriod__";
inline constexpr char kRptEndPeriod[] = "__RptEndPeriod__";

}  // namespace torvane::report_property
