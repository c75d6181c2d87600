"""Writes the workbooks of the corpus that LibreOffice makes, as flat OpenDocument spreadsheets (.fods) that
one headless LibreOffice run then saves as .xlsx: python3 make_libreoffice_corpus.py FOLDER. They hold what
LibreOffice writes in its own way: rich text of several runs, notes, named cell styles, merged cells, an
image, dates and times of day, and a workbook of the 1904 date system."""
import base64
import struct
import sys
import zlib

NAMESPACES = " ".join(f'xmlns:{prefix}="{uri}"' for prefix, uri in {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
    "number": "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "of": "urn:oasis:names:tc:opendocument:xmlns:of:1.2",
}.items())


def png(width, height, rgb):
    """A small PNG of one colour, written without an imaging library."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def document(title, styles, automatic, tables, null_date=None):
    settings = ""
    if null_date:
        settings = f'<table:calculation-settings><table:null-date table:date-value="{null_date}"/></table:calculation-settings>'
    return (f'<?xml version="1.0" encoding="UTF-8"?><office:document {NAMESPACES} office:version="1.3" '
            f'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            f"<office:meta><dc:title>{title}</dc:title><meta:initial-creator>集团财务部</meta:initial-creator></office:meta>"
            f"<office:styles>{styles}</office:styles><office:automatic-styles>{automatic}</office:automatic-styles>"
            f"<office:body><office:spreadsheet>{settings}{tables}</office:spreadsheet></office:body></office:document>")


def cell(content="", style=None, **attributes):
    style_attribute = f' table:style-name="{style}"' if style else ""
    extra = "".join(f' {name.replace("__", ":").replace("_", "-")}="{value}"' for name, value in attributes.items())
    return f"<table:table-cell{style_attribute}{extra}>{content}</table:table-cell>"


def rich(path):
    styles = ('<style:style style:name="标题" style:family="table-cell" style:parent-style-name="Default">'
              '<style:table-cell-properties fo:background-color="#dde8f0" fo:border="0.74pt solid #1f4e79"/>'
              '<style:text-properties fo:font-size="16pt" fo:font-weight="bold" style:font-size-asian="16pt" '
              'style:font-weight-asian="bold"/></style:style>')
    automatic = ('<style:style style:name="co1" style:family="table-column"><style:table-column-properties '
                 'style:column-width="5cm"/></style:style>'
                 '<style:style style:name="co2" style:family="table-column"><style:table-column-properties '
                 'style:column-width="3.2cm"/></style:style>'
                 '<style:style style:name="ro1" style:family="table-row"><style:table-row-properties '
                 'style:row-height="1.2cm" style:use-optimal-row-height="false"/></style:style>'
                 '<number:number-style style:name="N1"><number:number number:decimal-places="2" '
                 'number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>'
                 '<number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text>'
                 '<number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/>'
                 '</number:date-style>'
                 '<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="标题">'
                 '<style:table-cell-properties style:vertical-align="middle"/><style:paragraph-properties '
                 'fo:text-align="center"/></style:style>'
                 '<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N1"/>'
                 '<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N2"/>'
                 '<style:style style:name="ce4" style:family="table-cell"><style:text-properties fo:font-style="italic" '
                 'fo:color="#7f7f7f"/></style:style>'
                 '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" '
                 'fo:color="#c00000" style:font-weight-asian="bold"/></style:style>'
                 '<style:style style:name="gr1" style:family="graphic"/>')
    image = base64.b64encode(png(16, 8, (0x1f, 0x4e, 0x79))).decode()
    shapes = (f'<table:shapes><draw:frame draw:style-name="gr1" draw:z-index="0" svg:width="2cm" svg:height="1cm" '
              f'svg:x="12cm" svg:y="0.5cm"><draw:image><office:binary-data>{image}</office:binary-data></draw:image>'
              f"</draw:frame></table:shapes>")
    rows = [
        '<table:table-row table:style-name="ro1">' +
        cell("<text:p>利润表</text:p>", "ce1", table__number_columns_spanned="2", office__value_type="string") +
        "<table:covered-table-cell/></table:table-row>",
        "<table:table-row>" +
        cell('<text:p>净利润<text:span text:style-name="T1">（万元）</text:span>合计</text:p>'
             "<office:annotation><dc:creator>王主管</dc:creator><text:p>请与总账核对</text:p></office:annotation>",
             office__value_type="string") +
        cell("<text:p>1,234.50</text:p>", "ce2", office__value_type="float", office__value="1234.5") +
        "</table:table-row>",
        "<table:table-row>" + cell("<text:p>报告日期</text:p>", office__value_type="string") +
        cell("<text:p>2024-05-31</text:p>", "ce3", office__value_type="date", office__date_value="2024-05-31") +
        "</table:table-row>",
        "<table:table-row>" + cell("<text:p>本月增长</text:p>", "ce4", office__value_type="string") +
        cell("<text:p>2469</text:p>", table__formula="of:=[.B2]*2", office__value_type="float", office__value="2469") +
        "</table:table-row>",
    ]
    table = (f'<table:table table:name="利润表">{shapes}<table:table-column table:style-name="co1"/>'
             f'<table:table-column table:style-name="co2"/>{"".join(rows)}</table:table>'
             '<table:table table:name="附注"><table:table-row>' +
             cell("<text:p>附注一</text:p>", office__value_type="string") + "</table:table-row></table:table>")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(document("利润表模板", styles, automatic, table))


def dates1904(path):
    automatic = ('<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text>'
                 '<number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/>'
                 '</number:date-style>'
                 '<number:time-style style:name="N2"><number:hours number:style="long"/><number:text>:</number:text>'
                 '<number:minutes number:style="long"/></number:time-style>'
                 '<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>'
                 '<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>')
    rows = [
        "<table:table-row>" + cell("<text:p>结账日</text:p>", office__value_type="string") +
        cell("<text:p>2021-01-01</text:p>", "ce1", office__value_type="date", office__date_value="2021-01-01") +
        "</table:table-row>",
        "<table:table-row>" + cell("<text:p>截止时间</text:p>", office__value_type="string") +
        cell("<text:p>13:30</text:p>", "ce2", office__value_type="time", office__time_value="PT13H30M00S") +
        "</table:table-row>",
    ]
    table = f'<table:table table:name="日程">{"".join(rows)}</table:table>'
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(document("1904 日期", "", automatic, table, null_date="1904-01-01"))


def main(folder):
    rich(f"{folder}/libreoffice_rich.fods")
    dates1904(f"{folder}/libreoffice_1904.fods")


if __name__ == "__main__":
    main(sys.argv[1])
