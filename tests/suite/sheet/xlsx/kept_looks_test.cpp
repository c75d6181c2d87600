// What a workbook of another program must keep on the road of a template (read, stored, written): its own
// default font where it has no base style or no styles at all, its notes' boxes, the extensions of its
// conditional formats, and the small marks of its cells.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "suite/sheet/model/workbook.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

constexpr const char* kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Rel(const std::string& id, const std::string& type, const std::string& target) {
    return R"(<Relationship Id=")" + id + R"(" Type=")" + kRelNs + "/" + type + R"(" Target=")" + target + R"("/>)";
}

std::string Rels(const std::string& relationships) {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + relationships +
           "</Relationships>";
}

// A workbook of one sheet; styles empty for one without a styles part; parts beside the sheet with their
// relationships from it.
Bytes Package(const std::string& sheet, const std::string& styles,
              const std::map<std::string, std::string>& sheetParts = {}, const std::string& sheetRels = "") {
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/></Types>)");
    zip.Add("_rels/.rels", Rels(Rel("r1", "officeDocument", "xl/workbook.xml")));
    zip.Add("xl/_rels/workbook.xml.rels", Rels(Rel("s1", "worksheet", "worksheets/sheet1.xml") +
                                               (styles.empty() ? "" : Rel("s2", "styles", "styles.xml"))));
    zip.Add("xl/workbook.xml", std::string("<workbook ") + kMain + R"( xmlns:r=")" + kRelNs +
                                   R"("><sheets><sheet name="S" sheetId="1" r:id="s1"/></sheets></workbook>)");
    if (!styles.empty()) zip.Add("xl/styles.xml", std::string("<styleSheet ") + kMain + ">" + styles + "</styleSheet>");
    zip.Add("xl/worksheets/sheet1.xml", sheet);
    if (!sheetRels.empty()) zip.Add("xl/worksheets/_rels/sheet1.xml.rels", Rels(sheetRels));
    for (const auto& [name, content] : sheetParts) zip.Add(name, content);
    return zip.Finish();
}

// The road of a template: read, stored, opened again and written.
Bytes ThroughTheStore(const Bytes& xlsx) { return WriteXlsx(ReadStoredForm(WriteStoredForm(ReadXlsx(xlsx)))); }

std::string PartOf(const Bytes& package, const std::string& name) {
    return ZipReader(package).Read(name).value_or("(missing)");
}

std::string SheetXml(const std::string& data, const std::string& after = "") {
    return std::string("<worksheet ") + kMain + R"( xmlns:r=")" + kRelNs +
           R"(" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
           R"(xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><sheetData>)" +
           data + "</sheetData>" + after + "</worksheet>";
}

constexpr const char* kArialWithoutBaseStyle =
    R"(<fonts count="2"><font><sz val="10"/><name val="Arial"/><family val="2"/></font>)"
    R"(<font><b/><sz val="10"/><name val="Arial"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" applyFont="1"/></cellXfs>)";

TEST(KeptLooksTest, TheWorkbooksOwnDefaultFontStandsWhereItHasNoBaseStyle) {
    const Bytes written = ThroughTheStore(
        Package(SheetXml(R"(<row r="1"><c r="A1" s="1"><v>1</v></c><c r="B1"><v>2</v></c></row>)"), kArialWithoutBaseStyle));
    const std::string styles = PartOf(written, "xl/styles.xml");
    EXPECT_EQ(styles.find("Calibri"), std::string::npos) << styles;
    EXPECT_EQ(styles.find("cellStyles"), std::string::npos) << styles;
    const Workbook book = ReadXlsx(written);
    EXPECT_EQ(book.Formats().namedStyleFormats.at(0).font.name, "Arial");
    EXPECT_EQ(book.Formats().namedStyleFormats.at(0).font.size, 10);
    EXPECT_EQ(book.Formats().At(0).font.name, "Arial");
}

TEST(KeptLooksTest, AWorkbookWithoutStylesGetsNoneUntilACellIsGivenAFormat) {
    const Bytes plain = Package(SheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), "");
    EXPECT_EQ(PartOf(ThroughTheStore(plain), "xl/styles.xml"), "(missing)");
    EXPECT_EQ(PartOf(ThroughTheStore(plain), "xl/_rels/workbook.xml.rels").find("/styles"), std::string::npos);

    Workbook book = ReadXlsx(plain);
    CellFormat bold = book.Formats().At(0);
    bold.font.bold = true;
    book.SheetAt(0).SetStyle(CellRef::FromText("A1"), book.Formats().Add(bold));
    EXPECT_NE(PartOf(WriteXlsx(book), "xl/styles.xml").find("<b/>"), std::string::npos);
}

TEST(KeptLooksTest, NotesKeepTheirBoxAndVisibility) {
    const std::string comments = std::string("<comments ") + kMain +
                                 R"(><authors><author>甲</author></authors><commentList>)"
                                 R"(<comment ref="B2" authorId="0"><text><t>宽的</t></text></comment>)"
                                 R"(<comment ref="C3" authorId="0"><text><t>平常的</t></text></comment></commentList></comments>)";
    // The first note is shown by its style alone, in a box of its own size and colour.
    const std::string vml =
        R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" )"
        R"(xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"/>)"
        R"(<v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;margin-left:90pt;margin-top:10pt;width:240pt;height:120pt;z-index:1;visibility:visible" fillcolor="#cce8ff" o:insetmode="auto">)"
        R"(<v:fill color2="#cce8ff" opacity="0.5"/><v:stroke color="#336699"/><x:ClientData ObjectType="Note"><x:Row>1</x:Row><x:Column>1</x:Column></x:ClientData></v:shape>)"
        R"(<v:shape id="_x0000_s1026" type="#_x0000_t202" style="position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt;z-index:2;visibility:hidden" fillcolor="#ffffe1" o:insetmode="auto">)"
        R"(<v:fill color2="#ffffe1"/><v:shadow on="t" color="black" obscured="t"/><x:ClientData ObjectType="Note"><x:Row>2</x:Row><x:Column>2</x:Column></x:ClientData></v:shape></xml>)";
    const Bytes written =
        ThroughTheStore(Package(SheetXml(R"(<row r="2"><c r="B2"><v>1</v></c></row>)", R"(<legacyDrawing r:id="d1"/>)"), "",
                                {{"xl/comments1.xml", comments}, {"xl/drawings/vmlDrawing1.vml", vml}},
                                Rel("c1", "comments", "../comments1.xml") + Rel("d1", "vmlDrawing", "../drawings/vmlDrawing1.vml")));
    const Workbook book = ReadXlsx(written);
    const Comment& wide = book.SheetAt(0).Design().comments.at(CellRef::FromText("B2"));
    EXPECT_TRUE(wide.visible);
    EXPECT_EQ(wide.shapeStyle, "position:absolute;margin-left:90pt;margin-top:10pt;width:240pt;height:120pt;z-index:1");
    EXPECT_EQ(wide.fillColor, "#cce8ff");
    EXPECT_EQ(wide.shapeLook, R"(<v:fill color2="#cce8ff" opacity="0.5"/><v:stroke color="#336699"/>)");
    const Comment& usual = book.SheetAt(0).Design().comments.at(CellRef::FromText("C3"));
    EXPECT_FALSE(usual.visible);
    EXPECT_EQ(usual.shapeStyle + usual.fillColor + usual.shapeLook, "");
}

TEST(KeptLooksTest, ConditionalFormatsKeepTheirExtensionsAndTheLinkToThem) {
    const std::string link = R"(<extLst><ext uri="{B025F937-C7B1-47D3-B67F-A62EFF666E3E}"><x14:id>{7C1B0E04-5E6F-4F57-9B7A-1D2C3E4F5A6B}</x14:id></ext></extLst>)";
    const std::string sheetExtensions =
        R"(<extLst><ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}"><x14:conditionalFormattings><x14:conditionalFormatting>)"
        R"(<x14:cfRule type="dataBar" id="{7C1B0E04-5E6F-4F57-9B7A-1D2C3E4F5A6B}"><x14:dataBar minLength="0" maxLength="100" gradient="0" axisPosition="middle">)"
        R"(<x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/><x14:negativeFillColor rgb="FFFF0000"/><x14:axisColor rgb="FF000000"/></x14:dataBar></x14:cfRule>)"
        R"(<xm:sqref>A1:A3</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext>)"
        R"(<ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}"><x14:dataValidations count="1"><x14:dataValidation type="list" allowBlank="1">)"
        R"(<x14:formula1><xm:f>Other!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>B1</xm:sqref></x14:dataValidation></x14:dataValidations></ext></extLst>)";
    const std::string rule = R"(<conditionalFormatting sqref="A1:A3"><cfRule type="dataBar" priority="1"><dataBar>)"
                             R"(<cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar>)" +
                             link + "</cfRule></conditionalFormatting>";
    const Bytes written = ThroughTheStore(Package(
        SheetXml(R"(<row r="1"><c r="A1"><v>-2</v></c></row><row r="2"><c r="A2"><v>5</v></c></row>)", rule + sheetExtensions), ""));
    const std::string sheet = PartOf(written, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find(R"(<color rgb="FF638EC6"/></dataBar>)" + link + "</cfRule>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<x14:negativeFillColor rgb=\"FFFF0000\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<xm:f>Other!$A$1:$A$3</xm:f>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main")"), std::string::npos);
}

TEST(KeptLooksTest, CellsKeepTheirBlanksTheirCalculationAndTheirRuns) {
    const Bytes written = ThroughTheStore(Package(
        SheetXml(R"(<row r="1"><c r="A1" t="str"><f>"  "&amp;B1</f><v>  x</v></c><c r="B1" t="str"><v>x</v></c>)"
              R"(<c r="C1"><f ca="1">NOW()</f><v>45000</v></c><c r="D1"><f>1+1</f><v>2</v></c></row>)"),
        ""));
    const std::string sheet = PartOf(written, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find(R"(<v xml:space="preserve">  x</v>)"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(R"(<f ca="1">NOW()</f>)"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(R"(<f>1+1</f>)"), std::string::npos) << sheet;

    Workbook book;
    Sheet& cells = book.AddSheet("S");
    const CellRef ref = CellRef::FromText("A1");
    Font bold;
    bold.bold = true;
    const RichText runs{{"净", bold}, {"利润", {}}};
    cells.SetRichText(ref, runs);
    cells.SetValue(ref, Variant("净利润"));
    ASSERT_NE(cells.RichTextAt(ref), nullptr);
    EXPECT_EQ(*cells.RichTextAt(ref), runs);
    cells.SetValue(ref, Variant("毛利润"));
    EXPECT_EQ(cells.RichTextAt(ref), nullptr);
}

}  // namespace
}  // namespace torvane::suite
