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

namespace torvane::suite::testing {
namespace {

constexpr const char* kDrawingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

// A drawing part that spreadsheet programs take: anchored to the sheet, holding nothing yet.
constexpr const char* kEmptyDrawing =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"/>)";

CellFormat Bold(const Workbook& book) {
    CellFormat format = book.Formats().At(0);
    format.font.bold = true;
    format.font.color = Color{{}, {}, {}, 1, -0.25};
    format.fill.pattern = PatternFill{"solid", Color::Rgb("FFDDEBF7"), Color{{}, {}, 64, {}, {}}};
    format.border.bottom = BorderLine{"medium", Color::Rgb("FF1F4E79")};
    format.alignment.horizontal = "center";
    format.alignment.wrapText = true;
    format.applyFont = format.applyFill = format.applyBorder = format.applyAlignment = true;
    return format;
}

}  // namespace

Workbook DesignedWorkbook() {
    Workbook book = SampleWorkbook();
    book.SetDate1904(true);
    CellFormats& formats = book.Formats();
    formats.namedStyleFormats.push_back(Bold(book));
    formats.namedStyles.push_back(NamedStyle{"标题", 1, 16, {}, {}, {}});
    CellFormat caption = Bold(book);
    caption.namedStyle = 1;
    const uint32_t captionStyle = formats.Add(caption);
    CellFormat amount = formats.At(0);
    amount.numberFormat = "#,##0.00;[Red]-#,##0.00";
    amount.protection.locked = false;
    amount.applyNumberFormat = amount.applyProtection = true;
    const uint32_t amountStyle = formats.Add(amount);
    CellFormat day = formats.At(0);
    day.numberFormat = "yyyy\"年\"m\"月\"d\"日\"";
    day.fill.gradient = GradientFill{"linear", 90.0, {}, {}, {}, {}, {{0.0, Color::Rgb("FFFFFFFF")}, {1.0, Color{{}, {}, {}, 4, {}}}}};
    const uint32_t dayStyle = formats.Add(day);
    DifferentialFormat warning;
    warning.font.color = Color::Rgb("FF9C0006");
    warning.fill.pattern = PatternFill{{}, {}, Color::Rgb("FFFFC7CE")};
    formats.differentialFormats.push_back(warning);

    Sheet& income = book.SheetAt(0);
    income.SetStyle(CellRef::FromText("A1"), captionStyle);
    income.SetStyle(CellRef::FromText("B1"), amountStyle);
    income.SetStyle(CellRef::FromText("B2"), amountStyle);
    income.SetStyle(CellRef::FromText("E1"), captionStyle);  // a formatted blank
    income.SetValue("F1", 45000.0);
    income.SetStyle(CellRef::FromText("F1"), dayStyle);
    income.SetRichText(CellRef::FromText("A2"), {{"净利润", {}}, {"（万元）", Font{true, {}, {}, {}, {}, {}, {}, "single", {}, 9.0,
                                                                                     Color::Rgb("FF7F7F7F"), "宋体", {}, 134, {}}}});
    income.SetArrayFormula(*CellRange::Parse("G1:G2"), "=B1:B2*2", 2400.0);
    income.SetValue("G2", -0.2);

    SheetDesign& design = income.Design();
    design.properties.tabColor = Color::Rgb("FF00B050");
    design.properties.pageSetup.fitToPage = true;
    design.format.defaultRowHeight = 15;
    design.format.baseColumnWidth = 8;
    design.columns = {ColumnRange{1, 1, 24.5, {}, {}, {}, true, {}, {}, {}},
                      ColumnRange{2, 3, 16, static_cast<int32_t>(amountStyle), {}, {}, true, {}, 1, {}},
                      ColumnRange{8, 8, 9.140625, {}, true, {}, {}, {}, {}, {}}};
    design.rows[1] = RowFormat{{}, {}, 28, {}, true, {}, {}, {}, {}, {}};
    design.rows[9] = RowFormat{static_cast<int32_t>(captionStyle), true, {}, true, {}, 1, {}, {}, {}, {}};
    design.merges = {*CellRange::Parse("A5:D5"), *CellRange::Parse("C1:D2")};
    SheetView view;
    view.workbookViewId = 0;
    view.zoomScale = 120;
    view.showGridLines = false;
    view.tabSelected = true;
    view.pane = Pane{1.0, 2.0, "B3", "bottomRight", "frozen"};
    view.selections = {Selection{"bottomRight", "C4", {}, "C4:D6"}};
    design.views = {view};
    design.protection = SheetProtection{};
    design.protection->sheet = true;
    design.protection->password = "CC1A";
    design.protection->formatColumns = false;
    design.comments[CellRef{1, 2}] = Comment{"财务部", {{"请填写", {}}, {"月末余额", Font{true, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}}},
                                             true, "2, 15, 0, 2, 4, 15, 4, 16", {}, {}, {}};
    design.comments[CellRef{3, 1}] = Comment{"张会计", {{"自动合计", {}}}, false, "", {}, {}, {}};
    design.hyperlinks = {Hyperlink{"A3", "https://www.example.com/报表?期=5&币=RMB", {}, "集团网站", {}},
                         Hyperlink{"A4", {}, "'Sheet 2'!A1", {}, "转到第二页"}};
    DataValidation currencies;
    currencies.type = "list";
    currencies.allowBlank = true;
    currencies.showErrorMessage = true;
    currencies.sqref = "B3:B4 D7";
    currencies.formula1 = "\"人民币,美元\"";
    currencies.promptTitle = "币别";
    currencies.prompt = "请选择\n币别";
    design.validations.rules = {currencies};
    ConditionalRule below;
    below.type = "cellIs";
    below.operation = "lessThan";
    below.differentialFormat = 0;
    below.priority = 1;
    below.formulas = {"0"};
    ConditionalRule scale;
    scale.type = "colorScale";
    scale.priority = 2;
    scale.colorScale = ColorScale{{{"min", {}, {}}, {"max", {}, {}}}, {Color::Rgb("FFF8696B"), Color::Rgb("FF63BE7B")}};
    ConditionalRule bar;
    bar.type = "dataBar";
    bar.priority = 3;
    bar.dataBar = DataBar{{}, {}, {}, {{"min", {}, {}}, {"max", {}, {}}}, Color::Rgb("FF638EC6")};
    ConditionalRule icons;
    icons.type = "iconSet";
    icons.priority = 4;
    icons.iconSet = IconSet{"3TrafficLights1", {}, {}, {}, {{"percent", "0", {}}, {"percent", "33", {}}, {"percent", "67", true}}};
    design.conditionalFormats = {ConditionalFormat{{}, "B1:B5", {below, scale}, {}},
                                 ConditionalFormat{{}, "C1:C5", {bar, icons}, {}}};
    design.printOptions.gridLines = true;
    design.margins = PageMargins{0.5, 0.5, 0.75, 0.75, 0.3, 0.3};
    design.pageSetup.paperSize = 9;
    design.pageSetup.orientation = "landscape";
    design.pageSetup.fitToWidth = 1;
    design.pageSetup.fitToHeight = 0;
    design.headerFooter.oddHeader = "&C&\"宋体,Bold\"资产负债表";
    design.headerFooter.oddFooter = "&R第 &P 页，共 &N 页";
    design.keptXml.rootAttributes = {{"xmlns:xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"}};
    design.keptXml.elements = {{29, R"(<drawing r:id="rId7"/>)"}};
    design.keptRelationships = {{"rId7", kDrawingType, "xl/drawings/drawing1.xml", false}};

    Sheet& second = book.SheetAt(1);
    second.Design().state = SheetState::Hidden;
    book.SheetAt(2).Design().state = SheetState::Visible;
    book.SetDisableNameProtect(true);
    book.DefineName(NameScope::OfSheet(0), {"_xlnm.Print_Area", "='收入表'!$A$1:$G$9", false});
    book.DefineName(NameScope::OfSheet(0), {"_xlnm.Print_Titles", "='收入表'!$1:$2", false});
    book.SetDisableNameProtect(false);

    WorkbookDesign& workbook = book.Design();
    workbook.properties = DocumentProperties{"资产负债表模板", {}, "集团财务部", "月报", {}, {}, "合并报表", "zh-CN", {},
                                             "2024-01-02T03:04:05Z", "2024-05-06T07:08:09Z", {}, {}, "集团总部", {}};
    workbook.settings.defaultThemeVersion = 124226;
    workbook.views = {WorkbookView{{}, {}, {}, {}, {}, 240, 120, 16384, 8192, 600, 0, 0, {}}};
    workbook.kept.parts = {
        {"docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" )"
         R"(xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"/>)"},
        {"xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml", kEmptyDrawing},
    };
    workbook.kept.packageRelationships = {
        {"rId9", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties", "docProps/custom.xml", false}};
    workbook.kept.workbookXml.elements = {{9, R"(<calcPr calcId="191029" fullCalcOnLoad="1"/>)"}};
    workbook.kept.stylesXml.elements = {{8, R"(<tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>)"}};
    return book;
}

}  // namespace torvane::suite::testing
