"""Describes an .xlsx file as openpyxl reads it, one line for each sheet, cell and defined name, in the form
of the workbook form tests: sheet NAME / ADDRESS KIND VALUE [=FORMULA] / name SCOPE NAME =VALUE hidden= comment=."""
import sys

import openpyxl


def one_line(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def value_text(value):
    if isinstance(value, bool):
        return "bool 1" if value else "bool 0"
    if isinstance(value, (int, float)):
        number = float(value)
        return "number " + (str(int(number)) if number.is_integer() and abs(number) < 1e16 else repr(number))
    if isinstance(value, str):
        return "text " + one_line(value)
    return "none"


def names_by_scope(book):
    found = {}
    container = book.defined_names
    entries = container.definedName if hasattr(container, "definedName") else list(container.values())
    for entry in entries:
        found.setdefault(entry.localSheetId, []).append(entry)
    for index, sheet in enumerate(book.worksheets):  # openpyxl 3.1 keeps sheet names on the sheet
        if hasattr(sheet, "defined_names"):
            found.setdefault(index, []).extend(sheet.defined_names.values())
    return found


def describe_names(entries, scope):
    for entry in entries:
        hidden = 1 if entry.hidden else 0
        print(f"name {scope} {entry.name} ={entry.attr_text} hidden={hidden} comment={one_line(entry.comment or '')}")


def main(path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    names = names_by_scope(formulas)
    describe_names(names.get(None, []), "book")
    for index, (sheet, cached) in enumerate(zip(formulas.worksheets, values.worksheets)):
        print("sheet " + sheet.title)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                formula = cell.value if isinstance(cell.value, str) and cell.value.startswith("=") else None
                value = cached[cell.coordinate].value if formula else cell.value
                print(f"{sheet.title}!{cell.coordinate} {value_text(value)}" + (f" {one_line(formula)}" if formula else ""))
        describe_names(names.get(index, []), str(index))


if __name__ == "__main__":
    main(sys.argv[1])
