// Where the submissions of a period stand, as a reporting-rate report gives it: a matrix of companies and
// templates, each cell the submissions of that company's report in its currencies with their state, and the
// counts of the whole (expected, handed in, on time, accepted, returned). A parent sees the companies below
// it; a company that reports to a parent sees its own row too, and a company without members only its own.
// A cell is late when the parent's first receipt of it came after the template's deadline for the period, or
// when nothing came and the deadline has passed. The time of a hand-in that came in a package is the member's
// own word, from the member's clock: it is shown, never used to decide. A hand-in without a receipt was
// recorded by this store itself (the member's own, or one that both share) and counts until a receipt comes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "suite/objects/companies.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"

namespace torvane::suite {

struct StatusEntry {
    std::string currencyNumber;
    Submission submission;
};

struct StatusCell {
    bool expected = false;  // the company's catalogue has the template
    bool late = false;
    std::string received;      // yyyy-mm-dd hh:mm:ss of the first receipt, by this store's clock; empty before it
    std::string statedHandIn;  // the first hand-in's time as the member recorded it; empty before it
    std::vector<StatusEntry> entries;  // by currency; none when nothing was done yet
};

struct StatusColumn {
    TemplateInfo info;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
    std::string periodLabel;
    std::optional<Date> deadline;
};

struct StatusRow {
    CompanyInfo company;
    std::vector<StatusCell> cells;  // one for each column
};

struct StatusCounts {
    int expected = 0;
    int handedIn = 0;
    int onTime = 0;
    int accepted = 0;
    int returned = 0;
};

struct StatusMatrix {
    std::string company;  // the session's
    std::string period;   // the label asked for
    std::vector<StatusColumn> columns;
    std::vector<StatusRow> rows;
    StatusCounts counts;
};

// period: a label (2024-05, 2024-Q2, 2024-H1, 2024 or a day); each template counts its period that holds the
// label's last month, a daily template only for a day. templates: numbers; when empty, those of the session
// company's catalogue whose period ends in the label's last month (what falls due with it).
[[nodiscard]] StatusMatrix LoadStatus(const std::string& propsString, const std::string& period,
                                      const std::vector<std::string>& templates);

// The day by which the template's report of the period is due, from the settings Deadline.NUMBER.PERIOD and
// Deadline.NUMBER (days after the period's end); none when neither is set.
[[nodiscard]] std::optional<Date> SubmissionDeadline(Database& database, const TemplateInfo& info, int32_t year,
                                                     int32_t period, Date day);

}  // namespace torvane::suite
