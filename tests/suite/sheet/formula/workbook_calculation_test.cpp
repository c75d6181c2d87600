// What a workbook's file says about calculating it: the iteration of circles in its calculation properties,
// and the cached values of the other workbooks it links to, which its formulas read as [1]Sheet1!A1.
#include <gtest/gtest.h>

#include <string>

#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

Variant Err(int32_t code) { return Variant::Error(code); }

// One sheet of formulas, the calculation properties given, and a link to a workbook with the sheets Data and
// 'Other Sheet', of which Data!A1 = 42, Data!A2 = "text", Data!B1 = TRUE and Data!A3 = #DIV/0! are cached.
Bytes LinkingWorkbook(const std::string& calcPr, const std::string& rows) {
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Override PartName="/xl/externalLinks/externalLink1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/></Types>)");
    zip.Add("_rels/.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="x" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink" Target="externalLinks/externalLink1.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/workbook.xml",
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="S" sheetId="1" r:id="s"/></sheets>)"
            R"(<externalReferences><externalReference r:id="x"/></externalReferences>)" +
                calcPr + "</workbook>");
    zip.Add("xl/externalLinks/externalLink1.xml",
            R"(<externalLink xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<externalBook r:id="rId1"><sheetNames><sheetName val="Data"/><sheetName val="Other Sheet"/></sheetNames>)"
            R"(<sheetDataSet><sheetData sheetId="0"><row r="1"><cell r="A1"><v>42</v></cell><cell r="B1" t="b"><v>1</v></cell></row>)"
            R"(<row r="2"><cell r="A2" t="str"><v>text</v></cell></row><row r="3"><cell r="A3" t="e"><v>#DIV/0!</v></cell></row>)"
            R"(</sheetData><sheetData sheetId="1"><row r="1"><cell r="A1"><v>7</v></cell></row></sheetData></sheetDataSet>)"
            R"(</externalBook></externalLink>)");
    zip.Add("xl/externalLinks/_rels/externalLink1.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath" Target="prices.xlsx" TargetMode="External"/>)"
            R"(</Relationships>)");
    zip.Add("xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
                "</sheetData></worksheet>");
    return zip.Finish();
}

TEST(WorkbookCalculationTest, ReferencesToALinkedWorkbookReadItsCachedValues) {
    const char* formulas[][2] = {
        {"[1]Data!A1*2", "84"},         {"[1]Data!A2", "text"},       {"[1]Data!B1", "TRUE"},
        {"[1]Data!A3", "#DIV/0!"},      {"[1]Data!C9", "0"},           {"SUM([1]Data!A1:B2)", "42"},
        {"'[1]Other Sheet'!A1", "7"},   {"[1]Nowhere!A1", "#REF!"},   {"[2]Data!A1", "#REF!"},
        {"COUNTA([1]Data!A1:A3)", "3"}, {"[1]!Rate", "#REF!"},
    };
    std::string rows;
    int32_t row = 0;
    for (const auto& formula : formulas) {
        ++row;
        std::string escaped;
        for (char c : std::string(formula[0])) escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><f>" + escaped + "</f></c></row>";
    }
    Workbook book = ReadXlsx(LinkingWorkbook("", rows));
    Recalculate(book);
    const Variant expected[] = {84.0, Variant(std::string("text")), true, Err(cell_error::kDiv0), 0.0, 42.0, 7.0,
                                Err(cell_error::kRef), Err(cell_error::kRef), 3.0, Err(cell_error::kRef)};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(book.SheetAt(0).Value(CellRef{int32_t(i) + 1, 1}), expected[i]) << formulas[i][0];
    // The link goes back into the file as it came, with its formulas.
    const Workbook again = ReadXlsx(WriteXlsx(book));
    EXPECT_EQ(again.Design().externalBooks, book.Design().externalBooks);
    EXPECT_EQ(again.SheetAt(0).Formula(CellRef{1, 1}), "=[1]Data!A1*2");
}

TEST(WorkbookCalculationTest, TheCalculationPropertiesSayWhetherCirclesIterate) {
    const std::string circle = R"(<row r="1"><c r="A1"><f>B1/2+1</f></c><c r="B1"><f>A1</f></c></row>)";
    Workbook iterating = ReadXlsx(LinkingWorkbook(R"(<calcPr iterate="1" iterateCount="50" iterateDelta="0.0001"/>)", circle));
    EXPECT_EQ(iterating.Design().calculation, (CalculationSettings{true, 50, 0.0001}));
    Recalculate(iterating);
    EXPECT_NEAR(iterating.SheetAt(0).Value("A1").DoubleValue(), 2.0, 0.0002);

    Workbook still = ReadXlsx(LinkingWorkbook(R"(<calcPr iterate="false"/>)", circle));
    EXPECT_FALSE(still.Design().calculation.iterate);
    Recalculate(still);
    EXPECT_EQ(still.SheetAt(0).Value("A1"), Variant(0.0));
}

}  // namespace
}  // namespace torvane::suite
