// Workbooks as other spreadsheet programs write them, which the reader once got wrong: shared formulas of
// whole columns and whole rows, dates of the 1904 system, times of day alone, rich text of several runs
// and inline strings. Each must read right, and read the same again after Torvane wrote it.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "suite/sheet/model/workbook.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "support/content_refusal.h"

namespace torvane::suite {
namespace {

// A workbook of one sheet with these rows, these shared strings and the date system.
Bytes Package(const std::string& rows, const std::string& strings, bool date1904) {
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
    zip.Add("_rels/.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/workbook.xml",
            fmt::format(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                        R"(<workbookPr date1904="{}"/><sheets><sheet name="S" sheetId="1" r:id="s"/></sheets></workbook>)",
                        date1904 ? "1" : "0"));
    zip.Add("xl/sharedStrings.xml",
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + strings + "</sst>");
    zip.Add("xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
                "</sheetData></worksheet>");
    return zip.Finish();
}

struct Mended {
    const char* what;
    bool date1904;
    const char* strings;
    const char* rows;
    const char* address;
    Variant value;
    const char* formula;       // "" for a value cell
    const char* numberFormat;  // "" for any
};

const Mended kMended[] = {
    {"whole columns, as written", false, "", R"(<row r="1"><c r="C1"><f>SUM(G:H)</f></c></row>)", "C1", {}, "=SUM(G:H)", ""},
    {"whole rows, as written", false, "", R"(<row r="1"><c r="C1"><f>SUM(7:8)</f></c></row>)", "C1", {}, "=SUM(7:8)", ""},
    {"a shared formula of whole columns, one column on", false, "",
     R"(<row r="1"><c r="C1"><f t="shared" ref="C1:D1" si="0">SUM(G:H)</f></c><c r="D1"><f t="shared" si="0"/></c></row>)",
     "D1", {}, "=SUM(H:I)", ""},
    {"a shared formula of whole rows, one row down", false, "",
     R"(<row r="1"><c r="E1"><f t="shared" ref="E1:E2" si="0">SUM(7:8)</f></c></row><row r="2"><c r="E2"><f t="shared" si="0"/></c></row>)",
     "E2", {}, "=SUM(8:9)", ""},
    {"a shared formula of fixed whole columns and rows", false, "",
     R"(<row r="1"><c r="A1"><f t="shared" ref="A1:B2" si="3">SUM($G:$H)+SUM($7:$8)</f></c></row><row r="2"><c r="B2"><f t="shared" si="3"/></c></row>)",
     "B2", {}, "=SUM($G:$H)+SUM($7:$8)", ""},
    {"a date given as text in the 1904 system", true, "", R"(<row r="1"><c r="A1" t="d"><v>2021-01-01</v></c></row>)", "A1",
     42735.0, "", "yyyy-mm-dd"},
    {"a date and time given as text", false, "", R"(<row r="1"><c r="A1" t="d"><v>2024-05-31T13:30:00Z</v></c></row>)", "A1",
     45443.5625, "", "yyyy-mm-dd hh:mm:ss"},
    {"a time of day alone", false, "", R"(<row r="1"><c r="A1" t="d"><v>13:30:00</v></c></row>)", "A1", 0.5625, "", "hh:mm:ss"},
    {"a time of day alone in the 1904 system", true, "", R"(<row r="1"><c r="A1" t="d"><v>T06:00</v></c></row>)", "A1", 0.25, "",
     "hh:mm:ss"},
    {"rich text of a text and runs", false, "<si><t>tval</t><r><t>rval1</t></r><r><rPr><b/></rPr><t>rval2</t></r></si>",
     R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "A1", "tvalrval1rval2", "", ""},
    {"an inline string of runs", false, "",
     R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>净</t></r><r><rPr><b/></rPr><t>利润</t></r></is></c></row>)", "A1",
     "净利润", "", ""},
    {"an inline string with blanks at either end", false, "",
     R"(<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve">  两 端  </t></is></c></row>)", "A1", "  两 端  ", "", ""},
    {"an inline string in a value", false, "", R"(<row r="1"><c r="A1" t="inlineStr"><v>直接</v></c></row>)", "A1", "直接", "", ""},
    {"escapes in a formula and its value", false, "",
     R"(<row r="1"><c r="A1" t="str"><f>"a&amp;b"&amp;"&#x4E2D;"</f><v>a&amp;b&#20013;&lt;&gt;</v></c></row>)", "A1",
     "a&b中<>", "=\"a&b\"&\"中\"", ""},
    {"a comment and a CDATA section among the cells", false, "",
     R"(<row r="1"><!-- <c r="A1"><v>1</v></c> --><c r="B1"><v><![CDATA[5]]></v></c></row>)", "B1", 5.0, "", ""},
    {"prefixed cells, and elements the reader does not know", false, "",
     R"(<x:row r="1" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:c r="C1"><x:extLst><x:v>9</x:v></x:extLst><x:v>7</x:v></x:c></x:row>)",
     "C1", 7.0, "", ""},
};

void ExpectMended(const Workbook& book, const Mended& mended) {
    const Sheet& sheet = book.SheetAt(0);
    const CellRef ref = CellRef::FromText(mended.address);
    EXPECT_EQ(sheet.Formula(ref), mended.formula);
    if (!mended.value.IsEmpty()) {
        EXPECT_EQ(sheet.Value(ref), mended.value);
    }
    if (*mended.numberFormat) {
        EXPECT_EQ(book.Formats().At(sheet.Style(ref)).numberFormat, mended.numberFormat);
    }
    EXPECT_EQ(book.Date1904(), mended.date1904);
}

TEST(MendedCasesTest, ReadRightAndReadTheSameOnceWritten) {
    for (const Mended& mended : kMended) {
        SCOPED_TRACE(mended.what);
        const Workbook book = ReadXlsx(Package(mended.rows, mended.strings, mended.date1904));
        ExpectMended(book, mended);
        const Workbook again = ReadXlsx(WriteXlsx(book));
        ExpectMended(again, mended);
        EXPECT_TRUE(again == book);
    }
}

TEST(MendedCasesTest, CellsThatAreNoWellFormedXmlAreRefused) {
    std::string deep;
    for (int level = 0; level < 300; ++level) deep += "<x>";
    for (const std::string& rows : {std::string(R"(<row r="1"><c r="A1"><v>1</v></row>)"),
                                    std::string(R"(<row r="1"><c r="A1><v>1</v></c></row>)"),
                                    std::string(R"(<row r="1"><c r="A1"><v>1</v></c>)"), R"(<row r="1"><c r="A1">)" + deep}) {
        SCOPED_TRACE(rows.substr(0, 60));
        const std::string refusal = RefusalOf([](const Bytes& xlsx) { return ReadXlsx(xlsx); }, Package(rows, "", false));
        EXPECT_NE(refusal.find("xl/worksheets/sheet1.xml"), std::string::npos) << refusal;
    }
}

// A sheet part many times larger than what the reader holds of it at a time, so that tags, escapes and texts
// are cut wherever its pieces end.
TEST(MendedCasesTest, ALargeSheetReadsBackWhole) {
    Workbook book;
    Sheet& sheet = book.AddSheet("大");
    for (int32_t row = 1; row <= 4000; ++row) {
        sheet.SetValue(CellRef{row, 1}, row * 1.25);
        sheet.SetValue(CellRef{row, 2}, fmt::format("行 {} & <{}>", row, std::string(static_cast<size_t>(row % 37), 'x')));
        sheet.SetFormula(CellRef{row, 3}, fmt::format("=A{}&\" \"&B{}", row, row), fmt::format("  {} 行", row));
        if (row % 3 == 0) sheet.SetValue(CellRef{row, 5}, row % 2 == 0);
    }
    sheet.Design().merges.push_back(CellRange{{1, 6}, {2, 7}});
    EXPECT_TRUE(ReadXlsx(WriteXlsx(book)) == book);
}

TEST(MendedCasesTest, RunsKeepTheirFonts) {
    const Workbook rich = ReadXlsx(Package(
        R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>净</t></r><r><rPr><b/><color rgb="FFC00000"/></rPr><t>利润</t></r></is></c></row>)",
        "", false));
    const RichText* runs = rich.SheetAt(0).RichTextAt(CellRef{1, 1});
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[1].text, "利润");
    EXPECT_EQ((*runs)[1].font.bold, true);
    EXPECT_EQ((*runs)[1].font.color.rgb, "FFC00000");
}

}  // namespace
}  // namespace torvane::suite
