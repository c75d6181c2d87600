// set-cell's reading of what is typed, and the number format that a typed date, time or both gives the cell.
#include <gtest/gtest.h>

#include "host/cell_entry.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::host {
namespace {

using suite::CellRef;
using suite::NumberInputKind;
using suite::Workbook;

TEST(CellEntryTest, ReadsWhatIsTypedAsASpreadsheetDoes) {
    EXPECT_EQ(ReadCellEntry("1,234.5").value, Variant(1234.5));
    EXPECT_EQ(ReadCellEntry("(100)").value, Variant(-100.0));
    EXPECT_EQ(ReadCellEntry("50%").kind, NumberInputKind::Percent);
    EXPECT_EQ(ReadCellEntry("50%").value, Variant(0.5));
    EXPECT_EQ(ReadCellEntry("true").value, Variant(true));
    EXPECT_EQ(ReadCellEntry("#N/A").value, Variant::Error(suite::cell_error::kNA));
    EXPECT_EQ(ReadCellEntry("'1,000").value, Variant(std::string("1,000")));
    EXPECT_EQ(ReadCellEntry("=A1+1").formula, "=A1+1");
    EXPECT_EQ(ReadCellEntry("总计").value, Variant(std::string("总计")));
    EXPECT_TRUE(ReadCellEntry("").value.IsEmpty());

    const CellEntry date = ReadCellEntry("2024-05-01");
    EXPECT_EQ(date.kind, NumberInputKind::Date);
    EXPECT_EQ(date.value, Variant(45413.0));
    EXPECT_EQ(ReadCellEntry("2024年5月1日").value, Variant(45413.0));
    // The same day counts 1462 days fewer in a workbook of the 1904 date system.
    EXPECT_EQ(ReadCellEntry("2024/5/1", suite::DateSystem::k1904).value, Variant(45413.0 - 1462));
    EXPECT_EQ(ReadCellEntry("13:30").kind, NumberInputKind::Time);
}

// A cell in a bold font and General: the entry's format keeps the font and changes the number format.
Workbook BoldBook() {
    Workbook book;
    suite::Sheet& sheet = book.AddSheet("Sheet1");
    suite::CellFormat bold = book.Formats().At(0);
    bold.font.bold = true;
    sheet.SetStyle(CellRef{1, 1}, book.Formats().Add(bold));
    return book;
}

std::string NumberFormatOf(const Workbook& book, CellRef ref) {
    return book.Formats().At(book.SheetAt(0).Style(ref)).numberFormat;
}

void Enter(Workbook& book, CellRef ref, std::string_view typed) {
    const CellEntry entry = ReadCellEntry(typed);
    book.SheetAt(0).SetValue(ref, entry.value);
    FormatForEntry(book, 0, ref, entry);
}

TEST(CellEntryTest, ADateTypedIntoACellOfNoDateFormatIsShownAsADate) {
    Workbook book = BoldBook();
    const CellRef a1{1, 1}, a2{2, 1}, a3{3, 1}, a4{4, 1};
    Enter(book, a1, "2024-05-01");
    EXPECT_EQ(NumberFormatOf(book, a1), "yyyy-mm-dd");
    EXPECT_EQ(book.Formats().At(book.SheetAt(0).Style(a1)).font.bold, std::optional<bool>(true));
    Enter(book, a2, "13:30");
    EXPECT_EQ(NumberFormatOf(book, a2), "h:mm:ss");
    Enter(book, a3, "2024-05-01 13:30");
    EXPECT_EQ(NumberFormatOf(book, a3), "yyyy-mm-dd h:mm:ss");
    // Numbers, percents and texts leave the format as it is.
    Enter(book, a4, "1,000");
    EXPECT_EQ(book.SheetAt(0).Style(a4), 0u);
    Enter(book, a4, "50%");
    EXPECT_EQ(book.SheetAt(0).Style(a4), 0u);
    // Two dates in the same look share one format; the bold one has its own.
    const CellRef a5{5, 1};
    Enter(book, a4, "2024/6/1");
    Enter(book, a5, "2024/6/2");
    EXPECT_EQ(NumberFormatOf(book, a4), "yyyy-mm-dd");
    EXPECT_EQ(book.SheetAt(0).Style(a4), book.SheetAt(0).Style(a5));
    EXPECT_NE(book.SheetAt(0).Style(a4), book.SheetAt(0).Style(a1));
}

TEST(CellEntryTest, ACellThatShowsDatesKeepsItsFormat) {
    Workbook book;
    suite::Sheet& sheet = book.AddSheet("Sheet1");
    suite::CellFormat chinese = book.Formats().At(0);
    chinese.numberFormat = "yyyy\"年\"m\"月\"d\"日\"";
    const uint32_t style = book.Formats().Add(chinese);
    sheet.SetStyle(CellRef{1, 1}, style);
    Enter(book, CellRef{1, 1}, "2024-05-01");
    EXPECT_EQ(sheet.Style(CellRef{1, 1}), style);
    EXPECT_EQ(sheet.Value(CellRef{1, 1}), Variant(45413.0));
}

}  // namespace
}  // namespace torvane::host
