// The xlsx form: round trips, and workbooks that LibreOffice and openpyxl read and write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/com_error.h"
#include "suite/sheet/sample_workbook.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "support/content_refusal.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;
using testing::DesignedWorkbook;
using testing::SampleWorkbook;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "torvane-xlsx-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int RunShell(const std::string& command) { return std::system(command.c_str()); }

bool Installed(const char* program) { return RunShell(std::string("command -v ") + program + " >/dev/null 2>&1") == 0; }

std::string RefusalOf(const Bytes& content) { return RefusalOf(ReadXlsx, content); }

// One line for each sheet, cell and name, in a form that a Python script gives as well, so that a failing
// comparison shows the first thing that differs. Line feeds in texts are written as \n.
std::vector<std::string> Describe(const Workbook& book, bool withNameFlags) {
    std::vector<std::string> lines;
    auto oneLine = [](const std::string& text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    };
    auto valueText = [&](const Variant& value) -> std::string {
        switch (value.Type()) {
            case VarType::Double: return "number " + ShortestNumberText(value.DoubleValue());
            case VarType::String: return "text " + oneLine(value.StringValue());
            case VarType::Boolean: return value.BoolValue() ? "bool 1" : "bool 0";
            case VarType::Error: return "error " + std::string(ErrorValueText(value.ErrorCode()));
            default: return "none";
        }
    };
    auto describeNames = [&](const NameTable& names, const std::string& scope) {
        for (const DefinedName& name : names) {
            std::string line = "name " + scope + " " + name.name + " " + oneLine(name.value);
            if (withNameFlags) line += fmt::format(" hidden={} comment={}", name.hidden ? 1 : 0, oneLine(name.comment));
            lines.push_back(line);
        }
    };
    describeNames(book.Names(), "book");
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        const Sheet& sheet = book.SheetAt(index);
        lines.push_back("sheet " + sheet.Name());
        sheet.ForEachCell([&](CellRef ref, const Cell& cell) {
            lines.push_back(sheet.Name() + "!" + ref.Text() + " " + valueText(cell.value) +
                            (cell.formula.empty() ? "" : " " + oneLine(cell.formula)));
        });
        describeNames(sheet.Names(), std::to_string(index));
    }
    return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What other spreadsheet programs keep as it is: no Boolean or error constants (LibreOffice turns them
// into formulas), no empty texts, no carriage returns, and sheet names in formulas only where they need
// their quotes.
Workbook PortableWorkbook() {
    Workbook book;
    Sheet& income = book.AddSheet("收入表");
    income.SetValue("A1", "项目");
    income.SetValue("A2", "  two words  ");
    income.SetValue("A3", "line one\nline two & <more>");
    income.SetValue("A4", "_x0041_ as written");
    income.SetValue("B1", 1200.0);
    income.SetValue("B2", -0.25);
    income.SetValue("B3", 1e300);
    income.SetFormula("C1", "=SUM(B1:B2)", 1199.75);
    income.SetFormula("C2", "=A1&\"x\"", "项目x");
    income.SetFormula("C3", "=B1>0", true);
    income.SetFormula("C4", "=IF(B1>1000,\"big\",\"small\")", "big");
    income.SetFormula("C5", "='Sheet 2'!A2*2", 10.0);
    Sheet& other = book.AddSheet("Sheet 2");
    other.SetValue("A2", 5.0);
    other.SetValue("A3", 7.5);
    book.AddSheet("O'Brien").SetValue("Z100", "far");
    book.SetDisableNameProtect(true);
    book.DefineName(NameScope::OfWorkbook(), {"__RptType__", "=\"ENCODE_I8\"", true});
    book.DefineName(NameScope::OfWorkbook(), {"Total", "='Sheet 2'!$A$2", false, "the total"});
    book.DefineName(NameScope::OfSheet(1), {"__RptCurrency__", "=\"ENCODE_S%20\"", true});
    book.SetDisableNameProtect(false);
    return book;
}

TEST(XlsxFormTest, ReadsBackWhatItWrote) {
    for (const Workbook& book : {SampleWorkbook(), DesignedWorkbook()}) {
        const Bytes xlsx = WriteXlsx(book);
        EXPECT_EQ(Describe(ReadXlsx(xlsx), true), Describe(book, true));
        EXPECT_TRUE(ReadXlsx(xlsx) == book);
        EXPECT_EQ(WriteXlsx(book), xlsx) << "the same workbook gives the same bytes";
    }
}

TEST(XlsxFormTest, KeptPartsComeBackWithTheirRelationshipsAndContentTypes) {
    const Bytes xlsx = WriteXlsx(DesignedWorkbook());
    const ZipReader zip(xlsx);
    EXPECT_EQ(zip.Read("xl/drawings/drawing1.xml"), DesignedWorkbook().Design().kept.parts[1].bytes);
    const std::string sheetRels = zip.Read("xl/worksheets/_rels/sheet1.xml.rels").value_or("");
    EXPECT_NE(sheetRels.find(R"(Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml")"),
              std::string::npos)
        << sheetRels;
    const std::string types = zip.Read("[Content_Types].xml").value_or("");
    EXPECT_NE(types.find(R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)"),
              std::string::npos)
        << types;
    EXPECT_NE(zip.Read("xl/worksheets/sheet1.xml").value_or("").find(R"(<drawing r:id="rId7"/>)"), std::string::npos);
    EXPECT_NE(zip.Read("_rels/.rels").value_or("").find("docProps/custom.xml"), std::string::npos);
}

TEST(XlsxFormTest, LibreOfficeOpensItAndWritesItBackIntact) {
    if (!Installed("libreoffice"))
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc); not checked";
    TempFolder folder;
    const Workbook book = PortableWorkbook();
    WriteFile(folder.Path() / "in.xlsx", WriteXlsx(book));
    WriteFile(folder.Path() / "designed.xlsx", WriteXlsx(DesignedWorkbook()));
    fs::create_directory(folder.Path() / "out");
    const std::string command = fmt::format(
        "timeout 180 libreoffice -env:UserInstallation=file://{}/profile --headless --convert-to xlsx --outdir {} {} {} "
        ">{}/log 2>&1",
        folder.Path().string(), (folder.Path() / "out").string(), (folder.Path() / "in.xlsx").string(),
        (folder.Path() / "designed.xlsx").string(), folder.Path().string());
    ASSERT_EQ(RunShell(command), 0) << "LibreOffice failed or took too long";
    const Workbook converted = ReadXlsx(ReadFile(folder.Path() / "out" / "in.xlsx"));
    // LibreOffice keeps names with their scope and value, but neither their order, their hidden flag nor
    // their comment.
    EXPECT_EQ(Sorted(Describe(converted, false)), Sorted(Describe(book, false)));
    // The designed workbook opens, with its merges, formats and comments as LibreOffice understands them.
    const Workbook designed = ReadXlsx(ReadFile(folder.Path() / "out" / "designed.xlsx"));
    const Sheet& sheet = designed.SheetAt(0);
    EXPECT_EQ(sheet.Design().merges.size(), 2u);
    EXPECT_EQ(designed.Formats().At(sheet.Style(CellRef{1, 1})).font.bold, true);
    EXPECT_EQ(designed.Formats().At(sheet.Style(CellRef{1, 2})).numberFormat.substr(0, 9), "#,##0.00;");
    EXPECT_EQ(sheet.Design().comments.size(), 2u);
    EXPECT_EQ(sheet.Value("A2"), Variant("净利润（万元）"));
    EXPECT_TRUE(designed.Date1904());
}

TEST(XlsxFormTest, OpenpyxlReadsEverySheetValueFormulaAndName) {
    if (RunShell("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not installed (Debian package python3-openpyxl); "
                        "not checked";
    TempFolder folder;
    const Workbook book = PortableWorkbook();
    WriteFile(folder.Path() / "book.xlsx", WriteXlsx(book));
    const fs::path script = fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/xlsx/describe_workbook.py";
    ASSERT_EQ(RunShell(fmt::format("/usr/bin/python3 {} {} > {}/lines.txt 2>{}/errors.txt", script.string(),
                              (folder.Path() / "book.xlsx").string(), folder.Path().string(), folder.Path().string())),
              0);
    std::ifstream in(folder.Path() / "lines.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, Describe(book, true));
}

// openpyxl reads the whole design as spreadsheet programs mean it.
TEST(XlsxFormTest, OpenpyxlReadsTheDesign) {
    if (RunShell("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not installed (Debian package python3-openpyxl); "
                        "not checked";
    TempFolder folder;
    Workbook book = DesignedWorkbook();
    book.SheetAt(0).Clear(CellRef{kMaxRows, kMaxColumns});  // openpyxl would walk every cell up to the corner
    WriteFile(folder.Path() / "designed.xlsx", WriteXlsx(book));
    const fs::path script = fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/corpus/describe_features.py";
    ASSERT_EQ(RunShell(fmt::format("/usr/bin/python3 {} {}/features.json {}/designed.xlsx", script.string(),
                                   folder.Path().string(), folder.Path().string())),
              0);
    const std::string features(std::istreambuf_iterator<char>(std::ifstream(folder.Path() / "features.json").rdbuf()), {});
    for (const char* line : {
             "epoch 1904",
             "properties title=资产负债表模板 creator=集团财务部 created=2024-01-02 03:04:05 modified=2024-05-06 07:08:09",
             "收入表!B1 comment 财务部: 请填写月末余额",
             "收入表!A3 link target=https://www.example.com/报表?期=5&币=RMB location=None",
             "收入表!A4 link target=None location='Sheet 2'!A1",
             "merged A5:D5 C1:D2",
             "column A-1 width=24.5 hidden=0 outline=0",
             "column B-3 width=16.0 hidden=0 outline=1",
             "row 1 height=28.0 hidden=0 outline=0",
             "view freeze=B3 zoom=120 grid=False tab=FF00B050 selection=C4/C4:D6",
             "validation B3:B4 D7 list None \\\"人民币,美元\\\" None prompt=币别/请选择\\n币别",
             "conditional B1:B5 cellIs lessThan ['0'] font=font None None b=0 i=0 u=None strike=0 color=FF9C0006",
             "conditional C1:C5 dataBar None [] bar=FF638EC6",
             "page landscape paper=9 scale=None fit=1x0 fitToPage=True margins=0.5,0.5,0.75,0.75",
             "print area=['$A$1:$G$9'] titles=$1:$2/None",
             "protection sheet=1 password=CC1A formatColumns=False",
             "sheet Sheet 2 state=hidden",
         })
        EXPECT_NE(features.find(line), std::string::npos) << line << "\n" << features;
}

TEST(XlsxFormTest, ReadsWhatOpenpyxlWrote) {
    if (RunShell("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not installed (Debian package python3-openpyxl); "
                        "not checked";
    TempFolder folder;
    const fs::path script = fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/xlsx/write_workbook.py";
    ASSERT_EQ(RunShell(fmt::format("/usr/bin/python3 {} {}", script.string(), (folder.Path() / "in.xlsx").string())), 0);
    // openpyxl keeps no cached values for the formulas it writes.
    EXPECT_EQ(Describe(ReadXlsx(ReadFile(folder.Path() / "in.xlsx")), true),
              (std::vector<std::string>{
                  "name book Rate =Data!$B$1 hidden=0 comment=",
                  "sheet Data",
                  "Data!A1 text 收入",
                  "Data!B1 number 12.5",
                  "Data!C1 bool 1",
                  "Data!B2 number 7",
                  "Data!B3 none =SUM(B1:B2)",
                  "sheet Second",
                  "Second!A1 text second",
                  "name 1 __RptType__ =\"ENCODE_I8\" hidden=1 comment=",
              }));
}

TEST(XlsxFormTest, RefusesWhatIsNoWorkbook) {
    EXPECT_EQ(RefusalOf(Bytes{}), "工作簿内容无法读取（not a zip archive）。");
    EXPECT_EQ(RefusalOf(WriteStoredForm(SampleWorkbook())), "工作簿内容无法读取（not a zip archive）。");
    const Bytes xlsx = WriteXlsx(SampleWorkbook());
    EXPECT_NE(RefusalOf(Bytes(xlsx.begin(), xlsx.begin() + static_cast<ptrdiff_t>(xlsx.size() / 2))), "accepted");

    ZipWriter notABook;
    notABook.Add("readme.txt", "hello");
    EXPECT_EQ(RefusalOf(notABook.Finish()), "工作簿内容无法读取（missing part xl/workbook.xml）。");

    ZipWriter brokenXml;
    brokenXml.Add("xl/workbook.xml", "<workbook><sheets>");
    EXPECT_NE(RefusalOf(brokenXml.Finish()).find("xl/workbook.xml"), std::string::npos);
}

TEST(XlsxFormTest, RefusesAWorkbookWithoutSheetsToWrite) {
    try {
        (void)WriteXlsx(Workbook());
        FAIL() << "written";
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), sheet_errc::kContentRefused);
    }
}

// What other programs write that we do not: prefixed elements, inline and rich strings, cells without
// their address, relationships that climb folders, chart sheets, and names that point at them.
TEST(XlsxFormTest, ReadsWhatOtherProgramsWrite) {
    ZipWriter zip;
    zip.Add("_rels/.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="a" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="/book/main.xml"/>)"
            R"(</Relationships>)");
    zip.Add("book/_rels/main.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="c" Type="x/chartsheet" Target="charts/c1.xml"/>)"
            R"(<Relationship Id="s" Type="x/worksheet" Target="../sheets/one.xml"/>)"
            R"(<Relationship Id="t" Type="x/sharedStrings" Target="strings.xml"/>)"
            R"(</Relationships>)");
    zip.Add("book/main.xml",
            R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<x:sheets><x:sheet name="Chart" sheetId="1" rel:id="c"/><x:sheet name="Data:1" sheetId="2" rel:id="s"/></x:sheets>)"
            R"(<x:definedNames><x:definedName name="OnChart" localSheetId="0">1</x:definedName>)"
            R"(<x:definedName name="OnData" localSheetId="1" hidden="true">Data_1!$A$1</x:definedName>)"
            R"(<x:definedName name="B2">1</x:definedName></x:definedNames></x:workbook>)");
    zip.Add("book/strings.xml",
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t>rich </t></r><r><t>text</t></r><rPh><t>ruby</t></rPh></si></sst>)");
    zip.Add("sheets/one.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            R"(<row r="2"><c t="s"><v>0</v></c><c t="inlineStr"><is><t>inline</t></is></c><c r="E2" t="s"><v>7</v></c></row>)"
            R"(<row><c r="A3" t="d"><v>2008-05-31T00:00:00Z</v></c><c r="B3" t="e"><v>#GETTING_DATA</v></c>)"
            R"(<c r="C3" t="b"><v>true</v></c><c r="D3"><f>A3+1</f></c><c r="E3"><v>not a number</v></c></row>)"
            R"(<row r="5"><c r="A5"><f t="shared" ref="A5:B6" si="0">A3*$B$1</f><v>1</v></c><c r="B5"><f t="shared" si="0"/><v>2</v></c></row>)"
            R"(<row r="6"><c r="B6"><f t="shared" si="0"/><v>3</v></c><c r="C6"><f t="shared" si="9"/><v>4</v></c></row>)"
            R"(</sheetData></worksheet>)");
    const Workbook book = ReadXlsx(zip.Finish());
    EXPECT_EQ(Describe(book, true), (std::vector<std::string>{
                                        "sheet Data_1",
                                        "Data_1!A2 text rich text",
                                        "Data_1!B2 text inline",
                                        "Data_1!A3 number 39599",
                                        "Data_1!B3 error #VALUE!",
                                        "Data_1!C3 bool 1",
                                        "Data_1!D3 none =A3+1",
                                        "Data_1!A5 number 1 =A3*$B$1",
                                        "Data_1!B5 number 2 =B3*$B$1",
                                        "Data_1!B6 number 3 =B4*$B$1",
                                        "Data_1!C6 number 4",
                                        "name 0 OnData =Data_1!$A$1 hidden=1 comment=",
                                    }));
}

// A chart sheet has no cells: it stays at its place among the tabs, with its part and what that part
// refers to, and the names of the sheets after it keep pointing at their own sheets.
TEST(XlsxFormTest, KeepsAChartSheetAtItsPlace) {
    ZipWriter zip;
    zip.Add("_rels/.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="w1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="c1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>)"
            R"(<Relationship Id="w2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/workbook.xml",
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="数据" sheetId="1" r:id="w1"/><sheet name="图表" sheetId="2" r:id="c1"/><sheet name="附注" sheetId="3" r:id="w2"/></sheets>)"
            R"(<definedNames><definedName name="Note" localSheetId="2">附注!$A$1</definedName></definedNames></workbook>)");
    zip.Add("xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)");
    zip.Add("xl/worksheets/sheet2.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)");
    const std::string chartSheet =
        R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><drawing r:id="d"/></chartsheet>)";
    zip.Add("xl/chartsheets/sheet1.xml", chartSheet);
    zip.Add("xl/chartsheets/_rels/sheet1.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/drawings/drawing1.xml", "<wsDr/>");
    const Workbook book = ReadXlsx(zip.Finish());
    ASSERT_EQ(book.SheetCount(), 2u);
    ASSERT_EQ(book.Design().keptSheets.size(), 1u);
    EXPECT_EQ(book.Design().keptSheets[0].position, 1);
    EXPECT_EQ(book.Design().keptSheets[0].name, "图表");
    ASSERT_NE(book.SheetAt(1).Names().Find("Note"), nullptr);

    const Bytes written = WriteXlsx(book);
    const ZipReader out(written);
    const std::string workbook = out.Read("xl/workbook.xml").value_or("");
    EXPECT_NE(workbook.find(R"(<sheet name="数据" sheetId="1" r:id="rId1"/><sheet name="图表" sheetId="2" r:id="c1"/>)"
                            R"(<sheet name="附注" sheetId="3" r:id="rId2"/>)"),
              std::string::npos)
        << workbook;
    EXPECT_NE(workbook.find(R"(<definedName name="Note" localSheetId="2">)"), std::string::npos) << workbook;
    EXPECT_EQ(out.Read("xl/chartsheets/sheet1.xml"), chartSheet);
    EXPECT_EQ(out.Read("xl/drawings/drawing1.xml"), "<wsDr/>");
    EXPECT_TRUE(ReadXlsx(written) == book);
}

// What the model does not understand comes back byte for byte: a theme, a pivot table with its cache and
// records, custom XML with its properties, and the elements that refer to them, each with its relationship
// id, its relationship type and its content type.
TEST(XlsxFormTest, KeepsThePartsItDoesNotUnderstand) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::map<std::string, std::pair<std::string, std::string>> kept = {
        {"xl/theme/theme1.xml", {"application/vnd.openxmlformats-officedocument.theme+xml", "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"主题\"/>"}},
        {"xl/pivotCache/pivotCacheDefinition1.xml", {"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml", "<pivotCacheDefinition r:id=\"rId1\"/>"}},
        {"xl/pivotCache/pivotCacheRecords1.xml", {"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml", "<pivotCacheRecords count=\"0\"/>"}},
        {"xl/pivotTables/pivotTable1.xml", {"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml", "<pivotTableDefinition name=\"透视表1\"/>"}},
        {"customXml/item1.xml", {"application/xml", "<报表 xmlns=\"urn:example\"/>"}},
        {"customXml/itemProps1.xml", {"application/vnd.openxmlformats-officedocument.customXmlProperties+xml", "<ds:datastoreItem xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\" ds:itemID=\"{1}\"/>"}},
    };
    ZipWriter zip;
    std::string types = R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                        R"(<Default Extension="xml" ContentType="application/xml"/>)";
    for (const auto& [name, part] : kept)
        if (part.first != "application/xml") types += "<Override PartName=\"/" + name + "\" ContentType=\"" + part.first + "\"/>";
    zip.Add("[Content_Types].xml", types + "</Types>");
    zip.Add("_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                           R"(<Relationship Id="rId1" Type=")" + rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type=")" + rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="rId2" Type=")" + rel + R"(theme" Target="theme/theme1.xml"/>)"
            R"(<Relationship Id="rId3" Type=")" + rel + R"(pivotCacheDefinition" Target="pivotCache/pivotCacheDefinition1.xml"/>)"
            R"(<Relationship Id="rId4" Type=")" + rel + R"(customXml" Target="../customXml/item1.xml"/>)"
            R"(</Relationships>)");
    zip.Add("xl/workbook.xml",
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="数据" sheetId="1" r:id="rId1"/></sheets><pivotCaches><pivotCache cacheId="5" r:id="rId3"/></pivotCaches></workbook>)");
    zip.Add("xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)");
    zip.Add("xl/worksheets/_rels/sheet1.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId9" Type=")" + rel + R"(pivotTable" Target="../pivotTables/pivotTable1.xml"/></Relationships>)");
    const std::string pivotRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type=")" + rel + R"(pivotCacheDefinition" Target="../pivotCache/pivotCacheDefinition1.xml"/></Relationships>)";
    const std::string cacheRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type=")" + rel + R"(pivotCacheRecords" Target="pivotCacheRecords1.xml"/></Relationships>)";
    const std::string itemRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type=")" + rel + R"(customXmlProps" Target="itemProps1.xml"/></Relationships>)";
    zip.Add("xl/pivotTables/_rels/pivotTable1.xml.rels", pivotRels);
    zip.Add("xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels", cacheRels);
    zip.Add("customXml/_rels/item1.xml.rels", itemRels);
    for (const auto& [name, part] : kept) zip.Add(name, part.second);

    const Workbook book = ReadXlsx(zip.Finish());
    const Bytes written = WriteXlsx(book);
    const ZipReader out(written);
    for (const auto& [name, part] : kept) EXPECT_EQ(out.Read(name), part.second) << name;
    EXPECT_EQ(out.Read("xl/pivotTables/_rels/pivotTable1.xml.rels"), pivotRels);
    EXPECT_EQ(out.Read("xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels"), cacheRels);
    EXPECT_EQ(out.Read("customXml/_rels/item1.xml.rels"), itemRels);
    const std::string outTypes = out.Read("[Content_Types].xml").value_or("");
    for (const auto& [name, part] : kept) {
        if (part.first == "application/xml") continue;
        EXPECT_NE(outTypes.find("<Override PartName=\"/" + name + "\" ContentType=\"" + part.first + "\"/>"), std::string::npos) << name;
    }
    const std::string workbook = out.Read("xl/workbook.xml").value_or("");
    EXPECT_NE(workbook.find(R"(<pivotCaches><pivotCache cacheId="5" r:id="rId3"/></pivotCaches>)"), std::string::npos) << workbook;
    const std::string workbookRels = out.Read("xl/_rels/workbook.xml.rels").value_or("");
    for (const char* kept : {R"(Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml")",
                             R"(Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition" Target="pivotCache/pivotCacheDefinition1.xml")",
                             R"(Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml" Target="../customXml/item1.xml")"})
        EXPECT_NE(workbookRels.find(kept), std::string::npos) << kept << "\n" << workbookRels;
    EXPECT_NE(out.Read("xl/worksheets/_rels/sheet1.xml.rels").value_or("").find(R"(Id="rId9")"), std::string::npos);
    EXPECT_TRUE(ReadXlsx(written) == book);
}

}  // namespace
}  // namespace torvane::suite
