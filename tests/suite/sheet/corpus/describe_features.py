"""Describes workbooks feature by feature as openpyxl reads them, one line a feature, so that two
workbooks compare line by line: python3 describe_features.py OUT.json BOOK.xlsx... writes a JSON object
from each workbook's path to its lines. Dates are told as openpyxl gives them (a number in a date format
reads as a date); names that the host adds (__Rpt..., __Cs...) are left out."""
import json
import sys
import warnings

import openpyxl


def color(value):
    if value is None:
        return "-"
    if value.type == "rgb":
        return value.rgb
    if value.type == "theme":
        return f"theme{value.theme}{'' if not value.tint else f'/{value.tint:.3f}'}"
    if value.type == "indexed":
        return f"indexed{value.indexed}"
    return "auto"


def font(f):
    return (f"font {f.name} {f.sz} b={int(bool(f.b))} i={int(bool(f.i))} u={f.u} strike={int(bool(f.strike))} "
            f"color={color(f.color)} vert={f.vertAlign}")


def fill(f):
    if f.__class__.__name__ == "GradientFill":
        return f"gradient {f.type} {f.degree} " + ",".join(color(s.color) for s in f.stop)
    return f"fill {f.fill_type} fg={color(f.fgColor)} bg={color(f.bgColor)}"


def side(name, s):
    return f"{name}={s.style}/{color(s.color)}" if s is not None and s.style else ""


def border(b):
    parts = [side(n, getattr(b, n)) for n in ("left", "right", "top", "bottom", "diagonal")]
    return "border " + " ".join(p for p in parts if p) + f" up={int(bool(b.diagonalUp))} down={int(bool(b.diagonalDown))}"


def alignment(a):
    return (f"align h={a.horizontal} v={a.vertical} wrap={int(bool(a.wrap_text))} shrink={int(bool(a.shrink_to_fit))} "
            f"indent={a.indent} rotation={a.text_rotation}")


def value_text(value):
    if isinstance(value, bool):
        return f"bool {int(value)}"
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        return f"number {int(value)}"
    return f"{type(value).__name__} {value}"


def sheet_lines(sheet, cached_sheet):
    lines = [f"sheet {sheet.title} state={sheet.sheet_state}"]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            address = f"{sheet.title}!{cell.coordinate}"
            value = cell.value
            if isinstance(value, str) and value.startswith("="):
                lines.append(f"{address} formula {value} cached={value_text(cached_sheet()[cell.coordinate].value)}")
            elif value is not None:
                lines.append(f"{address} {value_text(value)}")
            if cell.has_style:
                lines.append(f"{address} format {cell.number_format} | {font(cell.font)} | {fill(cell.fill)} | "
                             f"{border(cell.border)} | {alignment(cell.alignment)} | locked={int(bool(cell.protection.locked))} "
                             f"hidden={int(bool(cell.protection.hidden))}")
            if cell.comment is not None:
                lines.append(f"{address} comment {cell.comment.author}: {cell.comment.text}")
            if cell.hyperlink is not None:
                lines.append(f"{address} link target={cell.hyperlink.target} location={cell.hyperlink.location}")
    lines.append("merged " + " ".join(sorted(str(r) for r in sheet.merged_cells.ranges)))
    for key, dimension in sorted(sheet.column_dimensions.items()):
        if dimension.customWidth or dimension.hidden or dimension.outlineLevel:
            lines.append(f"column {key}-{dimension.max} width={dimension.width} hidden={int(bool(dimension.hidden))} "
                         f"outline={dimension.outlineLevel}")
    for key, dimension in sorted(sheet.row_dimensions.items()):
        if dimension.customHeight or dimension.hidden or dimension.outlineLevel:
            lines.append(f"row {key} height={dimension.height} hidden={int(bool(dimension.hidden))} "
                         f"outline={dimension.outlineLevel}")
    view = sheet.sheet_view
    selection = view.selection[0] if view.selection else None
    lines.append(f"view freeze={sheet.freeze_panes} zoom={view.zoomScale} grid={view.showGridLines} "
                 f"tab={color(sheet.sheet_properties.tabColor)} "
                 f"selection={selection.activeCell if selection else None}/{selection.sqref if selection else None}")
    for validation in sheet.data_validations.dataValidation:
        lines.append(f"validation {validation.sqref} {validation.type} {validation.operator} {validation.formula1} "
                     f"{validation.formula2} prompt={validation.promptTitle}/{validation.prompt} "
                     f"error={validation.errorTitle}/{validation.error} blank={int(bool(validation.allow_blank))}")
    for area in sheet.conditional_formatting:
        for rule in area.rules:
            look = ""
            if rule.dxf is not None:
                look = (f" font={font(rule.dxf.font) if rule.dxf.font else None} "
                        f"fill={fill(rule.dxf.fill) if rule.dxf.fill else None}")
            scale = ""
            if rule.colorScale is not None:
                scale = " scale=" + ",".join(color(c) for c in rule.colorScale.color)
            if rule.dataBar is not None:
                scale = " bar=" + color(rule.dataBar.color)
            lines.append(f"conditional {area.sqref} {rule.type} {rule.operator} {rule.formula}{look}{scale}")
    setup = sheet.page_setup
    margins = sheet.page_margins
    lines.append(f"page {setup.orientation} paper={setup.paperSize} scale={setup.scale} fit={setup.fitToWidth}x"
                 f"{setup.fitToHeight} fitToPage={sheet.sheet_properties.pageSetUpPr.fitToPage if sheet.sheet_properties.pageSetUpPr else None} "
                 f"margins={margins.left},{margins.right},{margins.top},{margins.bottom}")
    lines.append(f"header {sheet.oddHeader.center.text} {sheet.oddHeader.left.text} {sheet.oddHeader.right.text} | "
                 f"footer {sheet.oddFooter.center.text} {sheet.oddFooter.left.text} {sheet.oddFooter.right.text}")
    lines.append(f"print area={sheet.print_area} titles={sheet.print_title_rows}/{sheet.print_title_cols}")
    protection = sheet.protection
    lines.append(f"protection sheet={int(bool(protection.sheet))} password={protection.password} "
                 f"formatColumns={protection.formatColumns}")
    lines.append(f"drawings charts={len(sheet._charts)} images={len(sheet._images)}")
    return lines


def describe(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    cached = []

    def cached_book():  # read a second time for the values of formulas only where there are formulas
        if not cached:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                cached.append(openpyxl.load_workbook(path, data_only=True))
        return cached[0]

    # openpyxl names itself the creator of a workbook whose properties name none.
    creator = None if book.properties.creator == "openpyxl" else book.properties.creator
    lines = [f"epoch {book.epoch.year}",
             f"properties title={book.properties.title} creator={creator} "
             f"created={book.properties.created} modified={book.properties.modified}"]
    container = book.defined_names
    entries = container.definedName if hasattr(container, "definedName") else list(container.values())
    for entry in entries:
        if entry.name.startswith("__"):
            continue
        lines.append(f"name {entry.name} {entry.localSheetId} {entry.attr_text}")
    for sheet in book.worksheets:
        lines.extend(sheet_lines(sheet, lambda title=sheet.title: cached_book()[title]))
    return lines


def main(out, paths):
    found = {}
    for path in paths:
        try:
            found[path] = describe(path)
        except Exception as error:  # a workbook that openpyxl cannot read is told as such
            found[path] = [f"unreadable {type(error).__name__}: {error}"]
    with open(out, "w", encoding="utf-8") as handle:
        json.dump(found, handle, ensure_ascii=False, indent=0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
