"""Writes the workbooks of the corpus that openpyxl makes, one feature of a designed report template after
another, into the folder given: python3 make_openpyxl_corpus.py FOLDER. Each workbook holds CJK texts."""
import datetime
import sys

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, DataBarRule, FormulaRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.hyperlink import Hyperlink


def add_name(book, name):
    if hasattr(book.defined_names, "append"):
        book.defined_names.append(name)
    else:
        book.defined_names[name.name] = name


def styled(path):
    """A balance sheet as a controller lays it out: merged title, bold captions, fills, borders, amount,
    percent and date formats, widths and heights, notes, frozen captions, a print set-up."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "资产负债表"
    thin = Side(style="thin", color="FF7F7F7F")
    sheet.merge_cells("A1:D1")
    sheet["A1"] = "资产负债表"
    sheet["A1"].font = Font(name="宋体", size=16, bold=True, color="FF1F4E79")
    sheet["A1"].alignment = Alignment(horizontal="center", vertical="center")
    sheet.row_dimensions[1].height = 28
    for column, caption in zip("ABCD", ["项目", "期末余额", "占比", "日期"]):
        cell = sheet[f"{column}2"]
        cell.value = caption
        cell.font = Font(bold=True, color="FFFFFFFF")
        cell.fill = PatternFill("solid", fgColor="FF4472C4")
        cell.border = Border(left=thin, right=thin, top=thin, bottom=Side(style="medium"))
        cell.alignment = Alignment(horizontal="center", wrap_text=True)
    rows = [("货币资金", 150000.5, 0.25), ("应收账款", 86000, 0.35), ("存货", 12000.75, 0.4)]
    for offset, (label, amount, share) in enumerate(rows):
        row = 3 + offset
        sheet[f"A{row}"] = label
        sheet[f"B{row}"] = amount
        sheet[f"B{row}"].number_format = "#,##0.00"
        sheet[f"C{row}"] = share
        sheet[f"C{row}"].number_format = "0.00%"
        sheet[f"D{row}"] = datetime.date(2024, 5, 31)
        sheet[f"D{row}"].number_format = "yyyy-mm-dd"
        for column in "ABCD":
            sheet[f"{column}{row}"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
    sheet["B3"].protection = Protection(locked=False)
    sheet["A6"] = "资产合计"
    sheet["A6"].font = Font(bold=True, italic=True, underline="double")
    sheet["B6"] = "=SUM(B3:B5)"
    sheet["B6"].number_format = "#,##0.00"
    sheet["B6"].fill = PatternFill("solid", fgColor="FFFFF2CC")
    sheet["A7"] = "说明：金额单位为元"
    sheet["A7"].alignment = Alignment(indent=1, vertical="top", wrap_text=True)
    sheet.column_dimensions["A"].width = 24
    sheet.column_dimensions["B"].width = 16.5
    sheet.column_dimensions["C"].width = 10
    sheet.column_dimensions["D"].width = 12
    sheet.column_dimensions["E"].hidden = True
    sheet.row_dimensions[7].height = 30
    sheet["B3"].comment = Comment("请填写月末账面余额", "财务部")
    sheet["A6"].comment = Comment("自动合计，无需填写", "张会计")
    sheet.freeze_panes = "B3"
    sheet.sheet_view.zoomScale = 120
    sheet.sheet_properties.tabColor = "FF00B050"
    sheet.page_setup.orientation = "landscape"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.page_margins.left = 0.5
    sheet.page_margins.right = 0.5
    sheet.oddHeader.center.text = "资产负债表"
    sheet.oddFooter.right.text = "第 &P 页"
    sheet.print_area = "A1:D7"
    sheet.print_title_rows = "1:2"
    book.properties.title = "资产负债表模板"
    book.properties.creator = "集团财务部"
    book.properties.created = datetime.datetime(2024, 1, 2, 3, 4, 5)
    book.properties.modified = datetime.datetime(2024, 5, 6, 7, 8, 9)
    book.save(path)


def checks(path):
    """Validations, conditional formats, hyperlinks, protection, hidden sheets and a chart."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "录入"
    sheet["A1"] = "币别"
    sheet["B1"] = "人民币"
    currencies = DataValidation(type="list", formula1='"人民币,美元,港币"', allow_blank=True)
    currencies.promptTitle = "币别"
    currencies.prompt = "请选择币别"
    currencies.error = "只能选择列出的币别"
    currencies.errorTitle = "币别无效"
    sheet.add_data_validation(currencies)
    currencies.add("B1")
    amounts = DataValidation(type="whole", operator="between", formula1="0", formula2="1000000")
    sheet.add_data_validation(amounts)
    amounts.add("B2:B10")
    for row in range(2, 11):
        sheet[f"A{row}"] = f"项目{row - 1}"
        sheet[f"B{row}"] = row * 1000
    sheet.conditional_formatting.add("B2:B10", CellIsRule(operator="lessThan", formula=["2000"],
                                                          font=Font(color="FF9C0006", bold=True),
                                                          fill=PatternFill("solid", bgColor="FFFFC7CE")))
    sheet.conditional_formatting.add("C2:C10", ColorScaleRule(start_type="min", start_color="FFF8696B",
                                                              end_type="max", end_color="FF63BE7B"))
    sheet.conditional_formatting.add("D2:D10", DataBarRule(start_type="min", end_type="max", color="FF638EC6"))
    sheet.conditional_formatting.add("A2:A10", FormulaRule(formula=["$B2>5000"], font=Font(italic=True)))
    for row in range(2, 11):
        sheet[f"C{row}"] = row
        sheet[f"D{row}"] = 11 - row
    sheet["A12"] = "集团网站"
    sheet["A12"].hyperlink = "https://www.example.com/报表"
    sheet["A13"] = "转到汇总"
    sheet["A13"].hyperlink = Hyperlink(ref="A13", location="'汇总'!A1", tooltip="汇总表")
    sheet.protection.sheet = True
    sheet.protection.password = "torvane"
    sheet.protection.formatColumns = False
    chart = BarChart()
    chart.title = "各项金额"
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_row=10), titles_from_data=True)
    sheet.add_chart(chart, "F2")
    summary = book.create_sheet("汇总")
    summary["A1"] = "=SUM('录入'!B2:B10)"
    summary.sheet_view.showGridLines = False
    summary.sheet_view.selection[0].activeCell = "A1"
    summary.sheet_view.selection[0].sqref = "A1"
    hidden = book.create_sheet("参数")
    hidden["A1"] = 0.13
    hidden.sheet_state = "hidden"
    secret = book.create_sheet("内部")
    secret["A1"] = "只供程序使用"
    secret.sheet_state = "veryHidden"
    add_name(book, DefinedName("税率", attr_text="'参数'!$A$1"))
    book.save(path)


def dates1904(path):
    """A workbook of the 1904 date system, with dates, a date and time, and a time of day alone."""
    book = openpyxl.Workbook()
    book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    sheet.title = "日期"
    sheet["A1"] = datetime.date(2021, 1, 1)
    sheet["A1"].number_format = "yyyy-mm-dd"
    sheet["A2"] = datetime.datetime(2024, 5, 31, 13, 30)
    sheet["A2"].number_format = "yyyy-mm-dd hh:mm"
    sheet["A3"] = datetime.time(8, 15)
    sheet["A3"].number_format = "hh:mm"
    sheet["B1"] = "=A1+30"
    sheet["B1"].number_format = "yyyy-mm-dd"
    sheet["C1"] = 30
    book.save(path)


def main(folder):
    styled(f"{folder}/openpyxl_styled.xlsx")
    checks(f"{folder}/openpyxl_checks.xlsx")
    dates1904(f"{folder}/openpyxl_1904.xlsx")


if __name__ == "__main__":
    main(sys.argv[1])
