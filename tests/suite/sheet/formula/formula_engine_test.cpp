// The formula engine: values as spreadsheets give them, each stage's errors, unknown functions, recalculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/xlsx/shared_formula.h"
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

TEST(RecalculationTest, CircularReferencesGiveAnErrorValue) {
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
    Recalculate(book);
    for (const char* address : {"A1", "B1", "C1", "D1", "D2", "F1", "G1"})
        EXPECT_EQ(sheet.Value(address), Err(cell_error::kRef)) << address;
    EXPECT_EQ(sheet.Value("E1"), Variant(5.0));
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
