// Dynamic arrays: FILTER, SORT, SORTBY, UNIQUE, SEQUENCE and RANDARRAY spill from their cell, A1# reads what
// spilled, a cell in the way gives #SPILL!, and the current form keeps them as the standard's array formulas
// marked dynamic. LibreOffice 7.4 has none of these functions: the answers are the standard's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite {
namespace {

Variant Err(int32_t code) { return Variant::Error(code); }
Variant Text(const char* text) { return Variant(std::string(text)); }

Workbook DataBook() {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    const double numbers[] = {3, 1, 4, 2};
    const char* names[] = {"c", "a", "d", "b"};
    for (int32_t row = 1; row <= 4; ++row) {
        sheet.SetValue(CellRef{row, 1}, numbers[row - 1]);
        sheet.SetValue(CellRef{row, 2}, Text(names[row - 1]));
    }
    return book;
}

// The values from the cell down (and across), row by row.
std::vector<Variant> Values(const Sheet& sheet, const char* first, int32_t rows, int32_t columns) {
    const CellRef at = CellRef::FromText(first);
    std::vector<Variant> values;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) values.push_back(sheet.Value(CellRef{at.row + row, at.column + column}));
    return values;
}

TEST(DynamicArraysTest, TheFunctionsSpillTheirArrays) {
    struct Case {
        const char* formula;
        int32_t rows, columns;
        std::vector<Variant> values;
    } cases[] = {
        {"=SORT(A1:A4)", 4, 1, {1.0, 2.0, 3.0, 4.0}},
        {"=SORT(A1:B4,2,-1)", 4, 2, {4.0, Text("d"), 3.0, Text("c"), 2.0, Text("b"), 1.0, Text("a")}},
        {"=SORT({\"b\";\"Ä\";\"a\";\"z\"})", 4, 1, {Text("a"), Text("Ä"), Text("b"), Text("z")}},
        {"=SORT({3,1,2},1,1,TRUE)", 1, 3, {1.0, 2.0, 3.0}},
        {"=SORT(A1:A4,2)", 1, 1, {Err(cell_error::kValue)}},
        {"=SORTBY(B1:B4,A1:A4,-1)", 4, 1, {Text("d"), Text("c"), Text("b"), Text("a")}},
        {"=SORTBY(B1:B4,A1:A3)", 1, 1, {Err(cell_error::kValue)}},
        {"=SORTBY({\"x\",\"y\",\"z\"},{3,1,2})", 1, 3, {Text("y"), Text("z"), Text("x")}},
        {"=SORTBY({1,2;3,4},{2;1},1,{2,1})", 1, 1, {Err(cell_error::kValue)}},  // rows and columns at once
        {"=FILTER(A1:B4,A1:A4>2)", 2, 2, {3.0, Text("c"), 4.0, Text("d")}},
        {"=FILTER(A1:A4,A1:A4>9)", 1, 1, {Err(cell_error::kCalc)}},
        {"=FILTER(A1:A4,A1:A4>9,\"none\")", 1, 1, {Text("none")}},
        {"=FILTER(A1:A4,{1;0})", 1, 1, {Err(cell_error::kValue)}},
        {"=UNIQUE({\"a\";\"B\";\"A\";\"b\";\"c\"})", 3, 1, {Text("a"), Text("B"), Text("c")}},
        {"=UNIQUE({1;2;1;3},,TRUE)", 2, 1, {2.0, 3.0}},
        {"=UNIQUE({1,1,2},TRUE)", 1, 2, {1.0, 2.0}},
        {"=SEQUENCE(2,3,10,5)", 2, 3, {10.0, 15.0, 20.0, 25.0, 30.0, 35.0}},
        {"=SEQUENCE(3)", 3, 1, {1.0, 2.0, 3.0}},
        {"=SEQUENCE(0)", 1, 1, {Err(cell_error::kCalc)}},
        {"=SEQUENCE(-1)", 1, 1, {Err(cell_error::kValue)}},
        {"=SUM(SEQUENCE(4))", 1, 1, {10.0}},
        {"=SORT(A1:A4)*10", 4, 1, {10.0, 20.0, 30.0, 40.0}},
        {"=INDEX(SORT(B1:B4),2)", 1, 1, {Text("b")}},
    };
    for (const Case& one : cases) {
        Workbook book = DataBook();
        Sheet& sheet = book.SheetAt(0);
        sheet.SetFormula("D1", one.formula);
        Recalculate(book);
        EXPECT_EQ(Values(sheet, "D1", one.rows, one.columns), one.values) << one.formula;
        // Nothing beyond the array.
        EXPECT_TRUE(sheet.Value(CellRef{1 + one.rows, 4}).IsEmpty()) << one.formula;
        EXPECT_TRUE(sheet.Value(CellRef{1, 4 + one.columns}).IsEmpty()) << one.formula;
    }
}

TEST(DynamicArraysTest, RandomArraysStayInTheirBounds) {
    Workbook book = DataBook();
    Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula("D1", "=RANDARRAY(3,2,1,6,TRUE)");
    sheet.SetFormula("G1", "=RANDARRAY(2,2,5,5)");
    sheet.SetFormula("G4", "=RANDARRAY(1,1,2,1)");
    Recalculate(book);
    for (const Variant& value : Values(sheet, "D1", 3, 2)) {
        ASSERT_EQ(value.Type(), VarType::Double);
        EXPECT_TRUE(value.DoubleValue() >= 1 && value.DoubleValue() <= 6 && value.DoubleValue() == int(value.DoubleValue()));
    }
    EXPECT_EQ(Values(sheet, "G1", 2, 2), (std::vector<Variant>{5.0, 5.0, 5.0, 5.0}));
    EXPECT_EQ(sheet.Value("G4"), Err(cell_error::kValue));
}

TEST(DynamicArraysTest, WhatSpilledIsReadAndACellInTheWayStopsIt) {
    Workbook book = DataBook();
    Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula("D1", "=FILTER(A1:A4,A1:A4>1)");
    sheet.SetFormula("F1", "=SUM(D1#)");
    sheet.SetFormula("F2", "=ROWS(D1#)");
    sheet.SetFormula("F3", "=D3");
    sheet.SetFormula("F4", "=SUM(A1#)");  // A1 spilled nothing
    Recalculator engine(book);
    engine.RecalculateAll();
    EXPECT_EQ(Values(sheet, "D1", 3, 1), (std::vector<Variant>{3.0, 4.0, 2.0}));
    EXPECT_EQ(Values(sheet, "F1", 4, 1), (std::vector<Variant>{9.0, 3.0, 2.0, Err(cell_error::kRef)}));

    // A value typed in the way: #SPILL!, and what spilled before goes.
    engine.SetValue(0, CellRef::FromText("D2"), Text("x"));
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("D1"), Err(cell_error::kSpill));
    EXPECT_TRUE(sheet.Value("D3").IsEmpty());
    EXPECT_EQ(sheet.Value("F1"), Err(cell_error::kRef));
    // Cleared, it spills again; then fewer rows pass and the array shrinks.
    engine.SetValue(0, CellRef::FromText("D2"), Variant());
    engine.Recalculate();
    EXPECT_EQ(Values(sheet, "D1", 3, 1), (std::vector<Variant>{3.0, 4.0, 2.0}));
    engine.SetValue(0, CellRef::FromText("A4"), 0.0);
    engine.Recalculate();
    EXPECT_EQ(Values(sheet, "D1", 3, 1), (std::vector<Variant>{3.0, 4.0, Variant()}));
    EXPECT_EQ(sheet.Value("F1"), Variant(7.0));
    EXPECT_EQ(sheet.Value("F3"), Variant(0.0));
    // A value in the array's own cell takes back what it spilled.
    engine.SetValue(0, CellRef::FromText("D1"), 5.0);
    engine.Recalculate();
    EXPECT_EQ(Values(sheet, "D1", 2, 1), (std::vector<Variant>{5.0, Variant()}));
}

TEST(DynamicArraysTest, TheCurrentFormKeepsThemAsDynamicArrayFormulas) {
    Workbook book = DataBook();
    book.SheetAt(0).SetFormula("D1", "=SORT(A1:A4)");
    book.SheetAt(0).SetFormula("E1", "=SUM(D1#)");
    Recalculate(book);
    const Bytes written = WriteXlsx(book);
    const ZipReader zip(written);
    const std::string sheetXml = zip.Read("xl/worksheets/sheet1.xml").value_or("");
    EXPECT_NE(sheetXml.find("<c r=\"D1\" cm=\"1\"><f t=\"array\" ref=\"D1:D4\">_xlfn._xlws.SORT(A1:A4)</f>"),
              std::string::npos)
        << sheetXml;
    EXPECT_NE(sheetXml.find("<f>SUM(_xlfn.ANCHORARRAY(D1))</f>"), std::string::npos) << sheetXml;
    EXPECT_NE(zip.Read("xl/metadata1.xml").value_or("").find("fDynamic=\"1\""), std::string::npos);

    Workbook read = ReadXlsx(written);
    const Sheet& sheet = read.SheetAt(0);
    EXPECT_TRUE(sheet.IsDynamicArray(CellRef::FromText("D1")));
    EXPECT_EQ(sheet.Formula(CellRef::FromText("D1")), "=SORT(A1:A4)");
    EXPECT_EQ(sheet.Formula(CellRef::FromText("E1")), "=SUM(ANCHORARRAY(D1))");
    read.SheetAt(0).SetValue("A1", 10.0);
    Recalculate(read);
    EXPECT_EQ(Values(read.SheetAt(0), "D1", 4, 1), (std::vector<Variant>{1.0, 2.0, 4.0, 10.0}));
    EXPECT_EQ(read.SheetAt(0).Value("E1"), Variant(17.0));
    // Written again, the metadata that came with it is kept and no second part is made.
    const Bytes again = WriteXlsx(read);
    EXPECT_EQ(ReadXlsx(again).SheetAt(0).ArrayFormulas().at(CellRef::FromText("D1")).Text(), "D1:D4");
    const ZipReader rezipped(again);
    size_t metadataParts = 0;
    for (const std::string& name : rezipped.Names()) metadataParts += name.find("metadata") != std::string::npos && name.starts_with("xl/");
    EXPECT_EQ(metadataParts, 1u);
    EXPECT_NE(rezipped.Read("[Content_Types].xml").value_or("").find("sheetMetadata+xml"), std::string::npos);
}

}  // namespace
}  // namespace torvane::suite
