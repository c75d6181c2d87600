// A workbook in the strict form of the standard, whose namespaces and relationship types have other names:
// it reads as its transitional twin would and is written back in the transitional form, whole.
#include <gtest/gtest.h>

#include <string>

#include "suite/sheet/model/workbook.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string Rel(const char* id, const char* type, const char* target) {
    return std::string(R"(<Relationship Id=")") + id + R"(" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/)" +
           type + R"(" Target=")" + target + R"("/>)";
}

Bytes StrictPackage() {
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
            R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
            R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)"
            R"(</Types>)");
    zip.Add("_rels/.rels", std::string("<Relationships xmlns=\"") + kRelationships + "\">" +
                               Rel("r1", "officeDocument", "xl/workbook.xml") +
                               Rel("r2", "extendedProperties", "docProps/app.xml") + "</Relationships>");
    zip.Add("docProps/app.xml",
            R"(<Properties xmlns="http://purl.oclc.org/ooxml/officeDocument/extendedProperties">)"
            R"(<Application>Strict Writer</Application></Properties>)");
    zip.Add("xl/_rels/workbook.xml.rels", std::string("<Relationships xmlns=\"") + kRelationships + "\">" +
                                              Rel("s1", "worksheet", "worksheets/sheet1.xml") +
                                              Rel("s2", "styles", "styles.xml") +
                                              Rel("s3", "sharedStrings", "sharedStrings.xml") + "</Relationships>");
    zip.Add("xl/workbook.xml",
            R"(<workbook xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main" )"
            R"(xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships" conformance="strict">)"
            R"(<sheets><sheet name="严格" sheetId="1" r:id="s1"/></sheets>)"
            R"(<definedNames><definedName name="Total">严格!$B$2</definedName></definedNames></workbook>)");
    zip.Add("xl/styles.xml",
            R"(<styleSheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main">)"
            R"(<fonts count="2"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="10"/><name val="Arial"/></font></fonts>)"
            R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
            R"(<borders count="1"><border/></borders>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
            R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
            R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
            R"(</styleSheet>)");
    zip.Add("xl/sharedStrings.xml",
            R"(<sst xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><si><t>收入</t></si></sst>)");
    zip.Add("xl/worksheets/_rels/sheet1.xml.rels", std::string("<Relationships xmlns=\"") + kRelationships + "\">" +
                                                       Rel("d1", "drawing", "../drawings/drawing1.xml") + "</Relationships>");
    zip.Add("xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main" )"
            R"(xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships"><sheetData>)"
            R"(<row r="1"><c r="A1" t="s" s="1"><v>0</v></c><c r="B1"><v>12.5</v></c></row>)"
            R"(<row r="2"><c r="B2"><f>B1*2</f><v>25</v></c></row>)"
            R"(</sheetData><drawing r:id="d1"/></worksheet>)");
    zip.Add("xl/drawings/drawing1.xml",
            R"(<xdr:wsDr xmlns:xdr="http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing" )"
            R"(xmlns:a="http://purl.oclc.org/ooxml/drawingml/main"/>)");
    return zip.Finish();
}

std::string PartOf(const Bytes& package, const std::string& name) {
    return ZipReader(package).Read(name).value_or("(missing)");
}

void ExpectTheStrictContent(const Workbook& book) {
    ASSERT_EQ(book.SheetCount(), 1u);
    const Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.Name(), "严格");
    EXPECT_EQ(sheet.Value(CellRef::FromText("A1")), Variant("收入"));
    EXPECT_EQ(book.Formats().At(sheet.Style(CellRef::FromText("A1"))).font.bold, true);
    EXPECT_EQ(sheet.Value(CellRef::FromText("B1")), Variant(12.5));
    EXPECT_EQ(sheet.Formula(CellRef::FromText("B2")), "=B1*2");
    EXPECT_EQ(book.Design().properties.application, "Strict Writer");
}

TEST(StrictPackageTest, ReadsAndIsWrittenBackWholeInTheTransitionalForm) {
    const Workbook book = ReadXlsx(StrictPackage());
    ExpectTheStrictContent(book);

    const Bytes written = WriteXlsx(book);
    for (const char* part : {"_rels/.rels", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                             "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml", "docProps/app.xml"}) {
        const std::string xml = PartOf(written, part);
        EXPECT_EQ(xml.find("purl.oclc.org"), std::string::npos) << part << ": " << xml;
        EXPECT_NE(xml, "(missing)") << part;
    }
    EXPECT_NE(PartOf(written, "xl/drawings/drawing1.xml").find("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"),
              std::string::npos);
    ExpectTheStrictContent(ReadXlsx(written));
}

}  // namespace
}  // namespace torvane::suite
