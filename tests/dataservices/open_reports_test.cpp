// The open-report checks: whether the host already has a template or a period's report data open.
#include "dataservices/open_reports.h"

#include <gtest/gtest.h>

#include "floor/component_state.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

// Functions, not constants: a date computed during static initialisation cannot rely on the date module.
Date Day() { return Date::FromCivil(2008, 11, 8); }
Date OtherDay() { return Date::FromCivil(2008, 11, 9); }

// One open workbook as the host describes it: kind, name, (unread), year, period, day.
Variant Open(Variant kind, Variant name, Variant year = 0, Variant period = 0, Variant day = Variant(Day())) {
    return VariantArray::Vector({kind, name, "unread", year, period, day});
}

// The host's list: rows from 1, the description in column 1 (column 0 is never read).
Variant List(std::vector<Variant> rows) {
    auto list = VariantArray::Matrix(1, static_cast<int32_t>(rows.size()), 0, 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        list(static_cast<int32_t>(i) + 1, 0) = "ignored";
        list(static_cast<int32_t>(i) + 1, 1) = rows[i];
    }
    return list;
}

class OpenReportsTest : public testing::SuiteFixture {};

TEST_F(OpenReportsTest, TemplateOpenForModification) {
    struct Case {
        const char* what;
        Variant list;
        int32_t kind;
        bool open;
    };
    const Case cases[] = {
        {"nothing open", Variant(), 2, false},
        {"Null list", Variant::Null(), 2, false},
        {"blanks and case differ", List({Open(int16_t{2}, "  balance SHEET ")}), 2, true},
        {"only entries 0 and 1 are read", List({VariantArray::Vector({2, "Balance Sheet"})}), 2, true},
        {"asked with another kind", List({Open(2, "Balance Sheet")}), 8, false},
        {"open for filling, not modification", List({Open(8, "Balance Sheet")}), 2, false},
        {"a later row matches", List({Open(2, "Cash Flow"), Open(2, "Balance Sheet")}), 2, true},
        {"a Null name matches nothing", List({Open(2, Variant::Null()), Open(2, "Balance Sheet")}), 2, true},
        {"a malformed row ends the check", List({Variant("not an array"), Open(2, "Balance Sheet")}), 2, false},
        {"a list that is no array", Variant("Balance Sheet"), 2, false},
    };
    for (const auto& c : cases) {
        Component().HaveOpenRptInfo = c.list;
        EXPECT_EQ(IsTemplateOpen(c.kind, "Balance Sheet"), c.open) << c.what;
    }
}

TEST_F(OpenReportsTest, ReportDataOpenForFilling) {
    struct Case {
        const char* what;
        Variant list;
        int32_t kind, cycle, year, period;
        Date day;
        bool open;
    };
    const Variant monthly = List({Open(8, " BALANCE sheet", 2008, 5)});
    const Variant daily = List({Open(8, "Balance Sheet", -100, -100, Day())});
    const Case cases[] = {
        {"nothing open", Variant(), 8, 1, 2008, 5, Day(), false},
        {"same period", monthly, 8, 1, 2008, 5, Day(), true},
        {"another period", monthly, 8, 1, 2008, 6, Day(), false},
        {"another year", monthly, 8, 1, 2007, 5, Day(), false},
        {"asked with another kind", monthly, 2, 1, 2008, 5, Day(), false},
        {"open for viewing only", List({Open(7, "Balance Sheet", 2008, 5)}), 8, 1, 2008, 5, Day(), false},
        {"daily, same day", daily, 8, 0, 2008, 0, Day(), true},
        {"daily, other day, own year and period", daily, 8, 0, 2008, 0, OtherDay(), false},
        {"daily, other day, marker year and period", daily, 8, 0, -100, -100, OtherDay(), true},
        {"the day counts only for a daily template", daily, 8, 1, 2008, 0, Day(), false},
        {"a row without a day ends the check",
         List({VariantArray::Vector({8, "Cash Flow", "", 2008, 5}), Open(8, "Balance Sheet", 2008, 5)}), 8, 1, 2008,
         5, Day(), false},
        {"Null entries match nothing",
         List({Open(8, "Balance Sheet", Variant::Null(), Variant::Null()), Open(8, "Balance Sheet", 2008, 5)}), 8, 1,
         2008, 5, Day(), true},
    };
    for (const auto& c : cases) {
        Component().HaveOpenRptInfo = c.list;
        EXPECT_EQ(IsReportDataOpen(c.kind, "Balance Sheet", c.cycle, c.year, c.period, "RMB", c.day), c.open)
            << c.what;
    }
}

}  // namespace
}  // namespace torvane
