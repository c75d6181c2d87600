// The status of a period as one HTML page that a controller opens in any browser: the matrix of companies and
// templates coloured by state, late cells marked, the reasons of returns in their cells, the counts of the
// reporting rate and a legend of the colours on top, and under each company a row that opens with its reports
// and their history. One self-contained file (its style and its few lines of script inline, allowed by their
// hashes alone, nothing fetched), every text escaped, its control characters marked and its direction
// isolated, since template names and reasons come from other companies. A link to page.html#company-01 opens
// that company's row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "suite/objects/submission_status.h"

namespace torvane::host {

// The state as the person reads it, in the command's language: 未开始, 已保存, 已审核, ...
[[nodiscard]] std::string StateText(const suite::SubmissionEvent* current);
// "not-started", "saved", ... as JSON and the page's classes name it.
[[nodiscard]] std::string StateCode(const suite::SubmissionEvent* current);
// One submission as a cell shows it: "RMB 已接受 第2版".
[[nodiscard]] std::string EntryText(const suite::StatusEntry& entry);

// Lateness is the receipt's; where the member's own word on when it handed in says another day, that day
// stands beside it: "（2008-08-12 收到，单位自报 2008-08-01 上报）". Empty for a cell on time, or one whose days
// agree.
[[nodiscard]] std::string StatedHandInNote(const suite::StatusCell& cell);

// madeAt: when the page was made (yyyy-mm-dd hh:mm:ss), which it shows.
[[nodiscard]] std::string StatusPage(const suite::StatusMatrix& matrix, std::string_view madeAt);

}  // namespace torvane::host
