// How the demo's templates look: as a parent company's controller lays out a report for the members to
// fill, with a merged title, bold captions on a coloured band, framed lines, amounts with thousands
// separators and two decimals, totals set apart, unlocked input cells, a date of preparation, widths and heights, captions
// that stay in view and repeat on every printed page, and a page set-up for A4.
#pragma once

#include <cstdint>
#include <vector>

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::admin {

// One line of a report from row 3: whether its amount is calculated (a total) or entered by the member.
struct ReportLine {
    bool hasLabel = true;
    bool calculated = false;
};

// Lays the look over the report on the workbook's first sheet, whose title is in A1, captions in A2 and
// B2, and lines from row 3 with their labels in A and amounts in B. Below the lines come the date of
// preparation (its value in B) and the unit.
void DressAsReport(Workbook& book, const std::vector<ReportLine>& lines);

}  // namespace torvane::suite::admin
