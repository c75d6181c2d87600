#include "suite/sheet/sample_workbook.h"

#include <limits>

#include "suite/sheet/model/error_values.h"

namespace torvane::suite::testing {

Workbook SampleWorkbook() {
    Workbook book;
    Sheet& income = book.AddSheet("收入表");
    income.SetValue("A1", "项目");
    income.SetValue("B1", 1200.0);
    income.SetValue("B2", -0.1);
    income.SetValue("B3", 1e300);
    income.SetValue("B4", -0.0);
    income.SetValue("B5", 1.5e17);  // whole, but beyond the exact range of a varint
    income.SetValue("C1", true);
    income.SetValue("C2", false);
    income.SetValue("C3", Variant::Error(cell_error::kDiv0));
    income.SetFormula("D1", "=SUM(B1:B2)", 1199.9);
    income.SetFormula("D2", "=A1&\"x\"", "项目x");
    income.SetFormula("D3", "=B1>0", true);
    income.SetFormula("D4", "=1/0", Variant::Error(cell_error::kDiv0));
    income.SetFormula("D5", "=B1*2");  // not calculated yet
    income.SetValue("XFD1048576", "corner");

    Sheet& other = book.AddSheet("Sheet 2");
    other.SetValue("A1", "");
    other.SetValue("A2", "  leading and trailing  ");
    other.SetValue("A3", "two\nlines\r\nand a tab\t");
    other.SetValue("A4", "_x0041_ stays as written");
    other.SetValue("A5", std::string("bell \x07 and <tags> & \"quotes\""));
    other.SetFormula("B1", "='收入表'!B1+1", 1201.0);

    book.AddSheet("O'Brien");

    book.SetDisableNameProtect(true);
    book.DefineName(NameScope::OfWorkbook(), {"__RptType__", "=\"ENCODE_I8\"", true});
    book.DefineName(NameScope::OfWorkbook(), {"Total", "='收入表'!$D$1", false, "the income total\nsecond line"});
    book.DefineName(NameScope::OfSheet(1), {"Total", "=$B$1"});
    book.DefineName(NameScope::OfSheet(1), {"__RptCurrency__", "=\"ENCODE_S%20\"", true});
    book.DefineName(NameScope::OfSheet(2), {"__AuditBalance", "=SUM('收入表'!B1:B2)>0", true, "收入须为正"});
    book.SetDisableNameProtect(false);
    return book;
}

}  // namespace torvane::suite::testing
