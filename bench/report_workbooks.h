// The benchmarks' report workbook: 20 sheets of 1,000 cells each (50 rows of 20: a label, numbers, a text
// note every seventh column, and a SUM over the two numbers before it every fourth), once bare and once
// styled as a template is: every cell in one of 20 formats, 50 merged ranges a sheet, widths for every
// column. The cells are described once, so that the peers build the same workbook.
#pragma once

#include <string>

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::bench {

inline constexpr int kSheets = 20;
inline constexpr int kRows = 50;
inline constexpr int kColumns = 20;
inline constexpr int kFormats = 20;

struct BenchCell {
    enum class Kind { Text, Number, Formula } kind;
    std::string text;  // the text, or the formula with its equals sign
    double number = 0;  // the number, or the formula's cached value
};

inline std::string SheetName(int sheet) { return "第" + std::to_string(sheet) + "页"; }

inline BenchCell CellAt(int row, int column) {
    if (column == 1) return {BenchCell::Kind::Text, "项目 " + std::to_string(row)};
    if (column % 4 == 0)
        return {BenchCell::Kind::Formula,
                "=SUM(" + CellRef{row, column - 2}.Text() + ":" + CellRef{row, column - 1}.Text() + ")", double(row * 2)};
    if (column % 7 == 0) return {BenchCell::Kind::Text, "备注" + std::to_string(column)};
    return {BenchCell::Kind::Number, {}, row * 100.0 + column + 0.25};
}

// Which of the 20 formats a cell has; formats are described by their number from 0.
inline int FormatOf(int row, int column) { return (row * 7 + column) % kFormats; }

// The merged ranges of a sheet: the last two cells of each row.
inline CellRange MergeOf(int row) { return CellRange{{row, kColumns - 1}, {row, kColumns}}; }

inline double WidthOf(int column) { return 8.0 + (column % 5) * 2.5; }

struct FormatDescription {
    const char* numberFormat;
    bool bold, italic, fill, border;
    const char* color;  // RRGGBB
};

inline FormatDescription DescribeFormat(int index) {
    static const char* const kNumberFormats[] = {"General", "#,##0.00", "0.00%", "yyyy-mm-dd", "0", "#,##0", "@",
                                                 "0.0", "#,##0.00;[Red]-#,##0.00", "0.000"};
    static const char* const kColors[] = {"000000", "1F4E79", "C00000", "375623"};
    return {kNumberFormats[index % 10], index % 2 == 1, index % 5 == 2, index % 3 == 0, index % 4 != 3,
            kColors[index % 4]};
}

inline CellFormat ModelFormat(const Workbook& book, int index) {
    const FormatDescription description = DescribeFormat(index);
    CellFormat format = book.Formats().At(0);
    format.numberFormat = description.numberFormat;
    if (description.bold) format.font.bold = true;
    if (description.italic) format.font.italic = true;
    format.font.color = Color::Rgb(std::string("FF") + description.color);
    if (description.fill) format.fill.pattern = PatternFill{"solid", Color::Rgb("FFDDEBF7"), Color{{}, {}, 64, {}, {}}};
    if (description.border)
        format.border.left = format.border.right = format.border.top = format.border.bottom = BorderLine{"thin", Color::Rgb("FF7F7F7F")};
    format.applyNumberFormat = format.applyFont = format.applyFill = format.applyBorder = true;
    return format;
}

inline Workbook ReportWorkbook(bool styled) {
    Workbook book;
    uint32_t styles[kFormats] = {};
    if (styled)
        for (int index = 0; index < kFormats; ++index) styles[index] = book.Formats().Add(ModelFormat(book, index));
    for (int s = 1; s <= kSheets; ++s) {
        Sheet& sheet = book.AddSheet(SheetName(s));
        for (int row = 1; row <= kRows; ++row)
            for (int column = 1; column <= kColumns; ++column) {
                const CellRef ref{row, column};
                const BenchCell cell = CellAt(row, column);
                if (cell.kind == BenchCell::Kind::Formula) sheet.SetFormula(ref, cell.text, cell.number);
                else if (cell.kind == BenchCell::Kind::Text) sheet.SetValue(ref, cell.text);
                else sheet.SetValue(ref, cell.number);
                if (styled) sheet.SetStyle(ref, styles[FormatOf(row, column)]);
            }
        if (!styled) continue;
        for (int row = 1; row <= kRows; ++row) sheet.Design().merges.push_back(MergeOf(row));
        for (int column = 1; column <= kColumns; ++column)
            sheet.Design().columns.push_back(ColumnRange{column, column, WidthOf(column), {}, {}, {}, true, {}, {}, {}});
    }
    return book;
}

// One styled sheet of that many cells in rows of 20, built as AppendRow takes them, with a merged range in
// every row: 1,000,000 cells make 50,000 rows and 50,000 merges.
inline Workbook LargeSheetWorkbook(int cells) {
    Workbook book;
    uint32_t styles[kFormats] = {};
    for (int index = 0; index < kFormats; ++index) styles[index] = book.Formats().Add(ModelFormat(book, index));
    Sheet& sheet = book.AddSheet(SheetName(1));
    const int rows = cells / kColumns;
    for (int row = 1; row <= rows; ++row) {
        std::vector<Cell> line;
        line.reserve(kColumns);
        for (int column = 1; column <= kColumns; ++column) {
            const BenchCell cell = CellAt(row, column);
            const uint32_t style = styles[FormatOf(row, column)];
            if (cell.kind == BenchCell::Kind::Formula) line.push_back(Cell{column, style, cell.number, cell.text});
            else if (cell.kind == BenchCell::Kind::Text) line.push_back(Cell{column, style, cell.text, {}});
            else line.push_back(Cell{column, style, cell.number, {}});
        }
        sheet.AppendRow(row, std::move(line));
        sheet.Design().merges.push_back(MergeOf(row));
    }
    for (int column = 1; column <= kColumns; ++column)
        sheet.Design().columns.push_back(ColumnRange{column, column, WidthOf(column), {}, {}, {}, true, {}, {}, {}});
    return book;
}

}  // namespace torvane::suite::bench
