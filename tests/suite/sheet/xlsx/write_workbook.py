"""Writes an .xlsx file with openpyxl, as another program would hand one to the host: values of each kind,
a formula, a sheet-scope and a workbook-scope defined name, and a style the model does not keep."""
import sys

import openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName


def main(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet["A1"] = "收入"
    sheet["A1"].font = Font(bold=True)
    sheet["B1"] = 12.5
    sheet["B2"] = 7
    sheet["B3"] = "=SUM(B1:B2)"
    sheet["C1"] = True
    book.create_sheet("Second")["A1"] = "second"
    names = [DefinedName("Rate", attr_text="Data!$B$1"),
             DefinedName("__RptType__", attr_text='"ENCODE_I8"', hidden=True, localSheetId=1)]
    for name in names:
        if hasattr(book.defined_names, "append"):
            book.defined_names.append(name)
        elif name.localSheetId is None:
            book.defined_names[name.name] = name
        else:
            book.worksheets[name.localSheetId].defined_names[name.name] = name
    book.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
