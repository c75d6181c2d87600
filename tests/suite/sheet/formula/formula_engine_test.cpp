// The formula engine: values as spreadsheets give them, each stage's errors, unknown functions, recalculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/criteria.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_file_form.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/xlsx/shared_formula.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {
namespace {

Variant Err(int32_t code) { return Variant::Error(code); }

// Data: numbers, a number written as text, a Boolean, a text, an error value and a formula cell; two more
// sheets; names of both scopes, one leading into itself.
Workbook FormulaBook() {
    Workbook book;
    Sheet& data = book.AddSheet("Data");
    data.SetValue("A1", 10.0);
    data.SetValue("A2", 20.0);
    data.SetValue("A3", "30");
    data.SetValue("A4", true);
    data.SetValue("B1", "abc");
    data.SetValue("B2", Err(cell_error::kDiv0));
    data.SetFormula("C1", "=A1*2", 20.0);
    Sheet& other = book.AddSheet("Other Sheet");
    other.SetValue("A1", 5.0);
    book.AddSheet("收入").SetValue("A1", 7.0);
    book.SetDisableNameProtect(true);
    book.DefineName({}, {"Rate", "=0.5"});
    book.DefineName({}, {"Range1", "=Data!$A$1:$A$2"});
    book.DefineName({}, {"Loop", "=Loop+1"});
    book.DefineName(NameScope::OfSheet(1), {"Rate", "=2"});
    book.DefineName(NameScope::OfSheet(1), {"Label", "=\"ENCODE_SN\""});
    return book;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(FormulaEngineTest, GivesTheValuesSpreadsheetsGive) {
    const Workbook book = FormulaBook();
    struct Case {
        std::string formula;
        Variant value;
    } cases[] = {
        // Operators and their precedence.
        {"=1+2*3", 7.0},
        {"=(1+2)*3", 9.0},
        {"=2^3^2", 64.0},
        {"=-2^2", 4.0},
        {"=--1", 1.0},
        {"=50%", 0.5},
        {"=1e3", 1000.0},
        {"=10/4", 2.5},
        {"=1/0", Err(cell_error::kDiv0)},
        {"=0^0", Err(cell_error::kNum)},
        {"=\"a\"&\"b\"", "ab"},
        {"=1&2", "12"},
        {"=(0.1+0.2)&\"\"", "0.3"},
        {"=TRUE&1", "TRUE1"},
        {"=1=1", true},
        {"=\"A\"=\"a\"", true},
        {"=1<\"a\"", true},
        {"=TRUE>1", true},
        {"=2<>2", false},
        {"=#N/A", Err(cell_error::kNA)},
        {"=true()", true},
        // References: empty cells count as 0, texts that read as numbers as those numbers.
        {"=A1+A2", 30.0},
        {"=A1+A3", 40.0},
        {"=A1+B1", Err(cell_error::kValue)},
        {"=A5+1", 1.0},
        {"=A5", 0.0},
        {"=$A$1", 10.0},
        {"=C1", 20.0},
        {"=A1:A2", Err(cell_error::kValue)},
        {"='Other Sheet'!A1*2", 10.0},
        {"=收入!A1", 7.0},
        {"=Nowhere!A1", Err(cell_error::kRef)},
        {"=B2+1", Err(cell_error::kDiv0)},
        // Functions: in areas only numbers count; given directly, what reads as a number counts.
        {"=SUM(A1:A5)", 30.0},
        {"=SUM(A1,A3,A4)", 10.0},
        {"=SUM(1,\"30\",TRUE)", 32.0},
        {"=SUM(\"x\")", Err(cell_error::kValue)},
        {"=SUM(A:A)", 30.0},
        {"=SUM(1:1)", 30.0},
        {"=SUM(A1:B2)", Err(cell_error::kDiv0)},
        {"=SUM()", 0.0},
        {"=MIN(A1:A2)", 10.0},
        {"=MAX(A1:A2,25)", 25.0},
        {"=MAX(B1)", 0.0},
        {"=AVERAGE(A1:A2)", 15.0},
        {"=AVERAGE(B1)", Err(cell_error::kDiv0)},
        {"=ABS(-3)", 3.0},
        {"=ROUND(2.675,2)", 2.68},
        {"=ROUND(-2.5,0)", -3.0},
        {"=ROUND(1234,-2)", 1200.0},
        {"=ROUND(1E-300/1E10,0)", 0.0},
        {"=ROUND(-1E-300/1E10,2)", 0.0},
        {"=ROUND(1)", Err(cell_error::kValue)},
        {"=IF(A1>5,\"big\",\"small\")", "big"},
        {"=IF(FALSE,1/0,7)", 7.0},
        {"=IF(0,1)", false},
        {"=IF(\"maybe\",1,2)", Err(cell_error::kValue)},
        {"=AND(TRUE,1)", true},
        {"=AND(A1:A4)", true},
        {"=OR(FALSE,0)", false},
        {"=AND(\"x\")", Err(cell_error::kValue)},
        {"=AND(B1)", Err(cell_error::kValue)},
        {"=NOT(1)", false},
        // Names: the sheet's own before the workbook's, areas through names, a name leading into itself.
        {"=Rate*2", 1.0},
        {"=SUM(Range1)", 30.0},
        {"=Loop", Err(cell_error::kRef)},
        {"=Missing", Err(cell_error::kName)},
        {"='Other Sheet'!Rate", 2.0},
        // REF: an address or a name on sheet n, from 1.
        {"=REF(\"A1\",2)", 5.0},
        {"=REF(\"a1\",1)+1", 11.0},
        {"=REF(\"A1\",0)", Err(cell_error::kRef)},
        {"=REF(\"A1\",4)", Err(cell_error::kRef)},
        {"=REF(\"A1\",\"x\")", Err(cell_error::kValue)},
        {"=REF(\"RATE\",2)", 2.0},
        {"=REF(\"Rate\",1)", 0.5},
        {"=REF(\"Label\",2)", "ENCODE_SN"},
        {"=REF(\"Z99\",2)", 0.0},
        {"=REF(\"1+1\",1)", Err(cell_error::kRef)},
        {"=REF(\"A1:A2\",1)", Err(cell_error::kValue)},
        // What cannot be read is #NAME?, never a failure.
        {"=UNKNOWN(1)", Err(cell_error::kName)},
        {"=1+", Err(cell_error::kName)},
        {"=\"open", Err(cell_error::kName)},
        {"=SUM(1", Err(cell_error::kName)},
        {"=1 2", Err(cell_error::kName)},
        {"=@", Err(cell_error::kName)},
        {"=", Err(cell_error::kName)},
        {"=" + Repeat("(", 300) + "1" + Repeat(")", 300), Err(cell_error::kName)},
        {"=1" + Repeat("+1", 150), 151.0},
        {"=1" + Repeat("+1", 5000), Err(cell_error::kName)},
    };
    FormulaEvaluator evaluator(book);
    for (const auto& c : cases) EXPECT_EQ(evaluator.Evaluate(c.formula, 0), c.value) << c.formula;
}

TEST(FormulaEngineTest, EachStageRefusesWithItsOwnError) {
    EXPECT_THROW((void)FormulaLexer::Tokenize("=\"open"), FormulaLexError);
    EXPECT_THROW((void)FormulaParser::Parse("=SUM(1"), FormulaParseError);
    const FormulaTree tree = FormulaParser::Parse("='Q1 data'!B2:A1");
    EXPECT_EQ(tree->kind, NodeKind::Reference);
    EXPECT_EQ(tree->sheet, "Q1 data");
    EXPECT_EQ(tree->first, (CellRef{1, 1}));
    EXPECT_EQ(tree->last, (CellRef{2, 2}));
}

TEST(FormulaEngineTest, HandsUnknownFunctionsToTheHookWithTheirArguments) {
    Workbook book = FormulaBook();
    std::string seenName;
    std::vector<Variant> seenArgs;
    FormulaEvaluator evaluator(book, [&](const std::string& name, std::vector<Variant>& args) -> std::optional<Variant> {
        seenName = name;
        seenArgs = args;
        if (name == "NOPE") return std::nullopt;
        return int16_t(42);
    });
    EXPECT_EQ(evaluator.Evaluate("=cs_ref_f(\"r,k\",A1,A1:A2,,1+1)", 0), Variant(42.0));
    EXPECT_EQ(seenName, "CS_REF_F");
    ASSERT_EQ(seenArgs.size(), 5u);
    EXPECT_EQ(seenArgs[0], Variant("r,k"));
    EXPECT_EQ(seenArgs[1], Variant(10.0));
    const VariantArray& area = seenArgs[2].ArrayValue();
    EXPECT_EQ(area.Rank(), 2);
    EXPECT_EQ(area(1, 1), Variant(10.0));
    EXPECT_EQ(area(2, 1), Variant(20.0));
    EXPECT_EQ(seenArgs[3], Variant());
    EXPECT_EQ(seenArgs[4], Variant(2.0));
    EXPECT_EQ(evaluator.Evaluate("=NOPE()", 0), Err(cell_error::kName));
}

// Due dates and periods as the templates count them, with the standard's own examples among them.
TEST(FormulaEngineTest, CountsWeeksWorkingDaysAndPeriodsAsTheStandardHasThem) {
    const Workbook book = FormulaBook();
    struct Case {
        const char* formula;
        Variant value;
    } cases[] = {
        {"=WORKDAY(DATE(2006,1,1),0)", 38718.0},
        {"=WORKDAY(DATE(2006,1,1),10)", 38730.0},
        {"=WORKDAY(DATE(2006,1,1),-10)", 38705.0},
        {"=WORKDAY(DATE(2006,1,1),20,{\"2006/1/2\",\"2006/1/16\"})", 38748.0},
        {"=WORKDAY(DATE(2024,5,3),1,DATE(2024,5,6))", 45419.0},   // Friday, past the weekend and Monday's holiday
        {"=WORKDAY(DATE(2024,5,6),-1,DATE(2024,5,3))", 45414.0},  // back past them to Thursday
        {"=WORKDAY(DATE(9999,12,31),1)", Err(cell_error::kNum)},
        {"=WEEKNUM(DATE(2006,2,1),1)", 5.0},
        {"=WEEKNUM(DATE(2006,2,1),2)", 6.0},
        {"=WEEKNUM(DATE(2024,12,31),12)", 54.0},
        {"=WEEKNUM(DATE(2024,1,1),3)", Err(cell_error::kNum)},
        {"=ISOWEEKNUM(DATE(2021,1,3))", 53.0},
        {"=ISOWEEKNUM(DATE(2024,12,30))", 1.0},
        {"=WEEKNUM(DATE(2026,12,31),21)", 53.0},
        {"=DAYS360(DATE(2024,1,31),DATE(2024,3,31))", 60.0},
        {"=DAYS360(DATE(2024,1,30),DATE(2024,3,31))", 60.0},
        {"=DAYS360(DATE(2024,1,15),DATE(2024,3,31))", 76.0},  // a 31st after an earlier day is the next 1st
        {"=DAYS360(DATE(2024,1,15),DATE(2024,3,31),TRUE)", 75.0},
        {"=DAYS360(DATE(2024,3,31),DATE(2024,1,15))", -75.0},
        {"=DATEVALUE(\"2024-05-01 13:30\")", 45413.0},
        {"=DATEVALUE(45413)", Err(cell_error::kValue)},
        {"=TIMEVALUE(\"2024-05-01 18:00\")", 0.75},
        {"=TIMEVALUE(\"2024-05-01\")", Err(cell_error::kValue)},
    };
    FormulaEvaluator evaluator(book);
    for (const auto& c : cases) EXPECT_EQ(evaluator.Evaluate(c.formula, 0), c.value) << c.formula;
}

TEST(FormulaEngineTest, NewerFunctionsCarryTheirPrefixInTheCurrentFormOnly) {
    struct Case {
        const char* model;
        const char* file;
    } cases[] = {
        {"=CONCAT(A1,\"x\")&TEXTJOIN(\",\",TRUE,B1:B3)", "=_xlfn.CONCAT(A1,\"x\")&_xlfn.TEXTJOIN(\",\",TRUE,B1:B3)"},
        {"=IFNA(xor(A1,B1),days(C1,C2))", "=_xlfn.IFNA(_xlfn.xor(A1,B1),_xlfn.days(C1,C2))"},
        {"=ISOWEEKNUM(A1)-WEEKNUM(A1,21)", "=_xlfn.ISOWEEKNUM(A1)-WEEKNUM(A1,21)"},
        {"=SUM(A1)+\"CONCAT(\"", "=SUM(A1)+\"CONCAT(\""},
        {"=_xlfn.FORECAST.ETS(A1,B:B,C:C)", "=_xlfn.FORECAST.ETS(A1,B:B,C:C)"},
        {"=STDEV.S(A1:A3)+SUBTOTAL(9,A1:A3)+XLOOKUP(1,B:B,C:C)",
         "=_xlfn.STDEV.S(A1:A3)+SUBTOTAL(9,A1:A3)+_xlfn.XLOOKUP(1,B:B,C:C)"},
        {"=\"open", "=\"open"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormulaForFile(c.model), c.file) << c.model;
        EXPECT_EQ(FormulaFromFile(c.file), c.model) << c.file;
    }
    Workbook book;
    book.AddSheet("S").SetFormula("A1", "=CONCAT(\"a\",1)");
    const Bytes xlsx = WriteXlsx(book);
    const std::string sheet = ZipReader(xlsx).Read("xl/worksheets/sheet1.xml").value_or("");
    EXPECT_NE(sheet.find("<f>_xlfn.CONCAT(\"a\",1)</f>"), std::string::npos) << sheet;
    EXPECT_EQ(ReadXlsx(xlsx).SheetAt(0).Formula(CellRef{1, 1}), "=CONCAT(\"a\",1)");
}

TEST(FormulaEngineTest, OperatorsWorkOnArraysInsideSumproductAndTakeTheRowOfTheCellElsewhere) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    for (int32_t row = 1; row <= 4; ++row) {
        sheet.SetValue(CellRef{row, 1}, double(row));
        sheet.SetValue(CellRef{row, 2}, row % 2 ? "odd" : "even");
    }
    sheet.SetFormula("C3", "=A1:A4*10");             // the cell of its own row
    sheet.SetFormula("C9", "=A1:A4*10");             // none in its row
    sheet.SetFormula("D1", "=SUMPRODUCT((B1:B4=\"odd\")*A1:A4)");
    sheet.SetFormula("D2", "=SUMPRODUCT(A1:A4*{1;0;1;0},--(A1:A4>0))");
    sheet.SetFormula("D3", "=SUMPRODUCT(LEN(B1:B4)*(A1:A4<3))");
    sheet.SetFormula("D4", "=SUMPRODUCT(IF(A1:A4>2,A1:A4,0))");
    sheet.SetFormula("D5", "=SUMPRODUCT(A1:A4,{1;2})");  // a shorter array gives #N/A beyond its end
    sheet.SetFormula("D6", "=SUMPRODUCT(A1:A4,A1:A3)");
    Recalculate(book);
    EXPECT_EQ(sheet.Value("C3"), Variant(30.0));
    EXPECT_EQ(sheet.Value("C9"), Variant::Error(cell_error::kValue));
    EXPECT_EQ(sheet.Value("D1"), Variant(4.0));
    EXPECT_EQ(sheet.Value("D2"), Variant(4.0));
    EXPECT_EQ(sheet.Value("D3"), Variant(7.0));
    EXPECT_EQ(sheet.Value("D4"), Variant(7.0));
    EXPECT_EQ(sheet.Value("D6"), Variant::Error(cell_error::kValue));
}

TEST(CriteriaTest, WildcardsMatchCharactersNotBytes) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"ABC", "A*", true},     {"ABC", "*C", true},   {"ABC", "A?C", true}, {"AC", "A?C", false},
        {"A*C", "A~*C", true},   {"ABC", "A~*C", false}, {"收入表", "收?表", true}, {"收入表", "??", false},
        {"", "*", true},         {"AB", "*?*?*", true},  {"A", "*?*?*", false}, {"A?", "A~?", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesWildcards(c.text, c.pattern), c.matches) << c.text << " " << c.pattern;
}

TEST(SharedFormulaTest, MovesRelativeReferencesOnly) {
    struct Case {
        const char* formula;
        int32_t rows, columns;
        std::optional<std::string> shifted;
    } cases[] = {
        {"=A1+$B$1+B$2+$C3", 1, 1, "=B2+$B$1+C$2+$C4"},
        {"SUM(A1:B2)*Total", 2, 0, "=SUM(A3:B4)*Total"},
        {"='My Sheet'!B2+Sheet2!A1&\"A1\"", 0, 1, "='My Sheet'!C2+Sheet2!B1&\"A1\""},
        {"=LOG10(A1)", 1, 0, "=LOG10(A2)"},
        {"=A1", -1, 0, "=#REF!"},
        {"=\"open", 1, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftFormula(c.formula, c.rows, c.columns), c.shifted) << c.formula;
}

TEST(RecalculationTest, CalculatesCellsAfterWhatTheyRead) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    Sheet& other = book.AddSheet("T");
    // Written so that the order of the sheet is the wrong order of calculation.
    sheet.SetFormula("A1", "=A2+1");
    sheet.SetFormula("A2", "=SUM(B1:B3)");
    sheet.SetValue("B1", 1.0);
    sheet.SetFormula("B2", "=T!A1*10");
    other.SetFormula("A1", "=REF(\"C1\",1)");
    sheet.SetValue("C1", 4.0);
    Recalculate(book);
    EXPECT_EQ(sheet.Value("A1"), Variant(42.0));
    EXPECT_EQ(sheet.Value("A2"), Variant(41.0));
    EXPECT_EQ(other.Value("A1"), Variant(4.0));
    EXPECT_EQ(sheet.Formula(CellRef{1, 1}), "=A2+1");
}

// In a workbook of the 1904 date system the same day has a serial 1462 lower, and serial 0 is 1904-01-01;
// the dates of the 1900 system before it do not exist there.
TEST(RecalculationTest, DatesCountInTheWorkbooksDateSystem) {
    Workbook book;
    book.SetDate1904(true);
    Sheet& sheet = book.AddSheet("S");
    sheet.SetValue("A1", 45413.0 - 1462);
    sheet.SetFormula("B1", "=DATE(2024,5,1)");
    sheet.SetFormula("B2", "=YEAR(0)&\"-\"&MONTH(0)&\"-\"&DAY(0)");
    sheet.SetFormula("B3", "=TEXT(A1,\"yyyy-mm-dd ddd\")");
    sheet.SetFormula("B4", "=\"2024-05-01\"-A1");
    sheet.SetFormula("B5", "=DATE(1903,12,31)");
    sheet.SetFormula("B6", "=WEEKDAY(A1)");
    sheet.SetFormula("B7", "=COUNTIF(A1,\"2024-05-01\")");
    Recalculate(book);
    EXPECT_EQ(sheet.Value("B1"), Variant(45413.0 - 1462));
    EXPECT_EQ(sheet.Value("B2"), Variant("1904-1-1"));
    EXPECT_EQ(sheet.Value("B3"), Variant("2024-05-01 Wed"));
    EXPECT_EQ(sheet.Value("B4"), Variant(0.0));
    EXPECT_EQ(sheet.Value("B5"), Err(cell_error::kNum));
    EXPECT_EQ(sheet.Value("B6"), Variant(4.0));
    EXPECT_EQ(sheet.Value("B7"), Variant(1.0));
}

// As the applications that write workbooks show them while they do not iterate: every cell of a circle
// shows 0, and the recalculation names them.
TEST(RecalculationTest, CircularReferencesShowZeroAndAreNamed) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetFormula("A1", "=B1+1");
    sheet.SetFormula("B1", "=A1+1");
    sheet.SetFormula("C1", "=C1");
    sheet.SetFormula("D1", "=SUM(D2:D3)");
    sheet.SetFormula("D2", "=D1");
    sheet.SetFormula("E1", "=IF(TRUE,5,E1)");  // names itself, but never reads itself
    sheet.SetFormula("F1", "=A1*0");
    sheet.SetFormula("G1", "=REF(\"G\"&\"1\",1)");  // an address only known while calculating
    const auto circular = Recalculate(book);
    for (const char* address : {"A1", "B1", "C1", "D1", "D2", "F1", "G1"})
        EXPECT_EQ(sheet.Value(address), Variant(0.0)) << address;
    EXPECT_EQ(sheet.Value("E1"), Variant(5.0));
    std::vector<std::string> named;
    for (const auto& [index, ref] : circular) named.push_back(ref.Text());
    EXPECT_EQ(named, (std::vector<std::string>{"A1", "B1", "C1", "D1", "G1", "D2"}));  // row by row
}

// As the workbook's calculation settings say: rounds until the change is below the delta, or as many as
// it allows.
TEST(RecalculationTest, AWorkbookThatIteratesCalculatesItsCirclesRoundAfterRound) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetFormula("A1", "=B1/2+1");  // converges on 2
    sheet.SetFormula("B1", "=A1");
    sheet.SetFormula("C1", "=C1+1");  // counts the rounds
    sheet.SetFormula("D1", "=A1*10");
    book.Design().calculation = {true, 100, 0.001};
    const auto circular = Recalculate(book);
    EXPECT_NEAR(sheet.Value("A1").DoubleValue(), 2.0, 0.002);
    EXPECT_NEAR(sheet.Value("D1").DoubleValue(), 20.0, 0.02);
    EXPECT_EQ(circular.size(), 3u);
    EXPECT_EQ(sheet.Value("C1"), Variant(100.0));
    // The next recalculation goes on from the values it finds.
    book.Design().calculation = {true, 5, 0.0};
    Recalculate(book);
    EXPECT_EQ(sheet.Value("C1"), Variant(105.0));
}

TEST(RecalculationTest, ALongChainNeitherHangsNorExhaustsTheStack) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    constexpr int kLength = 20000;
    for (int row = kLength; row > 1; --row) sheet.SetFormula(CellRef{row, 1}, "=A" + std::to_string(row - 1) + "+1");
    sheet.SetValue("A1", 1.0);
    Recalculate(book);
    EXPECT_EQ(sheet.Value(CellRef{kLength, 1}), Variant(double(kLength)));
}

TEST(RecalculationTest, AFormulaThatCannotBeReadGivesNameError) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetFormula("A1", "=SUM(", 1.0);
    sheet.SetFormula("A2", "=A1+1", 2.0);
    Recalculate(book);
    EXPECT_EQ(sheet.Value("A1"), Err(cell_error::kName));
    EXPECT_EQ(sheet.Value("A2"), Err(cell_error::kName));
}

}  // namespace
}  // namespace torvane::suite
