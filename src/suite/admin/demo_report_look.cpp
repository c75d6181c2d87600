#include "suite/admin/demo_report_look.h"

#include <string>

namespace torvane::suite::admin {
namespace {

constexpr const char* kFont = "宋体";
const Color kNavy = Color::Rgb("FF1F4E79");
const Color kGrey = Color::Rgb("FF7F7F7F");

struct Looks {
    uint32_t title, caption, label, total, input, totalAmount, date, unit;
};

BorderLine Line(const char* style, Color color = kGrey) { return BorderLine{style, std::move(color)}; }

// A look built on the workbook's default, saying which of its parts it sets itself, as spreadsheet
// programs expect of a format made by hand.
class LookMaker {
public:
    explicit LookMaker(Workbook& book) : book_(book), base_(book.Formats().At(0)) {
        base_.font.name = kFont;
        base_.font.size = 11;
        base_.font.family = {};
        base_.font.charset = 134;
        base_.alignment.vertical = "center";
        base_.applyFont = base_.applyAlignment = true;
    }

    CellFormat Base() const { return base_; }
    CellFormat Framed() const {
        CellFormat format = base_;
        format.border.left = format.border.right = format.border.top = format.border.bottom = Line("thin");
        format.applyBorder = true;
        return format;
    }
    uint32_t Add(CellFormat format) {
        if (!(format.fill == base_.fill)) format.applyFill = true;
        if (format.numberFormat != base_.numberFormat) format.applyNumberFormat = true;
        if (!(format.protection == base_.protection)) format.applyProtection = true;
        return book_.Formats().Add(format);
    }

private:
    Workbook& book_;
    CellFormat base_;
};

Looks MakeLooks(Workbook& book) {
    LookMaker maker(book);
    Looks looks{};
    CellFormat title = maker.Base();
    title.font.size = 18;
    title.font.bold = true;
    title.font.color = kNavy;
    title.alignment.horizontal = "center";
    looks.title = maker.Add(title);

    CellFormat caption = maker.Framed();
    caption.font.bold = true;
    caption.font.color = Color::Rgb("FFFFFFFF");
    caption.fill.pattern = PatternFill{"solid", kNavy, Color{{}, {}, 64, {}, {}}};
    caption.alignment.horizontal = "center";
    looks.caption = maker.Add(caption);

    CellFormat label = maker.Framed();
    label.alignment.horizontal = "left";
    label.alignment.indent = 1;
    looks.label = maker.Add(label);
    CellFormat total = label;
    total.font.bold = true;
    total.fill.pattern = PatternFill{"solid", Color::Rgb("FFDDEBF7"), Color{{}, {}, 64, {}, {}}};
    total.border.top = Line("thin", kNavy);
    looks.total = maker.Add(total);

    // What the member enters: unlocked, so that a protected template takes it, and tinted to be found.
    CellFormat input = maker.Framed();
    input.numberFormat = "#,##0.00";
    input.fill.pattern = PatternFill{"solid", Color::Rgb("FFFFF2CC"), Color{{}, {}, 64, {}, {}}};
    input.protection.locked = false;
    looks.input = maker.Add(input);
    CellFormat totalAmount = total;
    totalAmount.alignment.indent.reset();
    totalAmount.alignment.horizontal.clear();
    totalAmount.numberFormat = "#,##0.00";
    looks.totalAmount = maker.Add(totalAmount);

    CellFormat date = maker.Base();
    date.numberFormat = "yyyy-mm-dd";
    date.alignment.horizontal = "left";
    date.border.bottom = Line("thin");
    date.protection.locked = false;
    date.applyBorder = true;
    looks.date = maker.Add(date);
    CellFormat unit = maker.Base();
    unit.font.italic = true;
    unit.font.size = 10;
    unit.font.color = kGrey;
    looks.unit = maker.Add(unit);
    return looks;
}

}  // namespace

void DressAsReport(Workbook& book, const std::vector<ReportLine>& lines) {
    Sheet& sheet = book.SheetAt(0);
    const Looks looks = MakeLooks(book);
    const int32_t lastLine = 2 + static_cast<int32_t>(lines.size());

    sheet.SetStyle(CellRef{1, 1}, looks.title);
    for (int32_t column = 1; column <= 2; ++column) sheet.SetStyle(CellRef{2, column}, looks.caption);
    int32_t row = 3;
    for (const ReportLine& line : lines) {
        if (line.hasLabel) {
            sheet.SetStyle(CellRef{row, 1}, line.calculated ? looks.total : looks.label);
            sheet.SetStyle(CellRef{row, 2}, line.calculated ? looks.totalAmount : looks.input);
        }
        ++row;
    }
    const int32_t dateRow = lastLine + 2;
    sheet.SetValue(CellRef{dateRow, 1}, Variant("编制日期"));
    sheet.SetStyle(CellRef{dateRow, 2}, looks.date);
    sheet.SetValue(CellRef{dateRow + 1, 1}, Variant("金额单位：人民币元"));
    sheet.SetStyle(CellRef{dateRow + 1, 1}, looks.unit);

    SheetDesign& design = sheet.Design();
    design.merges.push_back(CellRange{{1, 1}, {1, 2}});
    design.format.defaultRowHeight = 18;
    design.columns = {ColumnRange{1, 1, 34, {}, {}, {}, true, {}, {}, {}}, ColumnRange{2, 2, 20, {}, {}, {}, true, {}, {}, {}}};
    design.rows[1] = RowFormat{{}, {}, 34, {}, true, {}, {}, {}, {}, {}};
    design.rows[2] = RowFormat{{}, {}, 22, {}, true, {}, {}, {}, {}, {}};
    // The captions stay in view as the member scrolls, and the input cells are where the cursor starts.
    SheetView view;
    view.workbookViewId = 0;
    view.tabSelected = true;
    view.showGridLines = false;
    view.pane = Pane{{}, 2.0, "A3", "bottomLeft", "frozen"};
    view.selections = {Selection{"bottomLeft", "B3", {}, "B3"}};
    design.views = {view};
    design.pageSetup.paperSize = 9;
    design.pageSetup.orientation = "portrait";
    design.pageSetup.fitToWidth = 1;
    design.pageSetup.fitToHeight = 0;
    design.properties.pageSetup.fitToPage = true;
    design.printOptions.horizontalCentered = true;
    design.margins = PageMargins{0.7, 0.7, 0.75, 0.75, 0.3, 0.3};
    design.headerFooter.oddHeader = "&L&\"宋体\"&9" + sheet.Name() + "&R&\"宋体\"&9&D";
    design.headerFooter.oddFooter = "&C&\"宋体\"&9第 &P 页，共 &N 页";

    book.SetDisableNameProtect(true);
    const std::string quoted = "'" + sheet.Name() + "'";
    book.DefineName(NameScope::OfSheet(0), {"_xlnm.Print_Area", "=" + quoted + "!$A$1:$B$" + std::to_string(dateRow + 1)});
    book.DefineName(NameScope::OfSheet(0), {"_xlnm.Print_Titles", "=" + quoted + "!$1:$2"});
    book.SetDisableNameProtect(false);
    book.Design().properties.title = sheet.Name();
    book.Design().properties.creator = "集团财务部";
}

}  // namespace torvane::suite::admin
