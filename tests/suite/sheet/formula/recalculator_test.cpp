// The recalculator: edits against full recalculations, volatile and worked-out references, limits, circles.
#include <cstdlib>
#include <random>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/automation/com_error.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

Variant Err(int32_t code) { return Variant::Error(code); }

// A report of amounts, their row totals, a running total down the sheet, a grand total over a whole column
// and a second sheet that reads the first.
Workbook ReportBook(int32_t rows) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    for (int32_t row = 1; row <= rows; ++row) {
        sheet.SetValue(CellRef{row, 1}, double(row));
        sheet.SetValue(CellRef{row, 2}, double(row * 10));
        sheet.SetFormula(CellRef{row, 3}, fmt::format("=SUM(A{0}:B{0})", row));
        sheet.SetFormula(CellRef{row, 4}, row == 1 ? std::string("=C1") : fmt::format("=D{}+C{}", row - 1, row));
    }
    sheet.SetFormula(CellRef{1, 5}, "=SUM(C:C)");
    book.AddSheet("T").SetFormula("A1", "=S!E1*2");
    return book;
}

TEST(RecalculatorTest, AnEditCalculatesWhatDependsOnItAndNothingElse) {
    Workbook book = ReportBook(100);
    Recalculator engine(book);
    EXPECT_EQ(engine.TreeCount(), 5u) << "the copied formulas share their trees";
    engine.Recalculate();
    EXPECT_EQ(engine.CalculatedCount(), 202u) << "formulas without a value are calculated first";
    EXPECT_EQ(book.SheetAt(0).Value("E1"), Variant(55550.0));

    engine.SetValue(0, CellRef{100, 1}, 1000.0);
    engine.Recalculate();
    // C100, D100, the grand total and the second sheet's cell.
    EXPECT_EQ(engine.CalculatedCount(), 4u);
    EXPECT_EQ(book.SheetAt(0).Value("C100"), Variant(2000.0));
    EXPECT_EQ(book.SheetAt(1).Value("A1"), Variant(2.0 * (55550 + 900)));

    engine.Recalculate();
    EXPECT_EQ(engine.CalculatedCount(), 0u) << "nothing changed";

    // A new formula reads what it names from now on; a formula replaced by a value is read as that value.
    engine.SetFormula(0, CellRef{1, 6}, "=A50*2");
    engine.Recalculate();
    EXPECT_EQ(book.SheetAt(0).Value("F1"), Variant(100.0));
    engine.SetValue(0, CellRef{50, 1}, 7.0);
    engine.Recalculate();
    EXPECT_EQ(book.SheetAt(0).Value("F1"), Variant(14.0));
    engine.SetValue(0, CellRef{2, 3}, 0.0);
    engine.Recalculate();
    EXPECT_EQ(book.SheetAt(0).Value("D2"), Variant(11.0));
}

TEST(RecalculatorTest, VolatileFunctionsAndWorkedOutReferencesFollowEveryRecalculation) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetValue("A1", 1.0);
    sheet.SetValue("A2", 2.0);
    sheet.SetFormula("A3", "=A1*10");
    sheet.SetValue("B1", "A3");
    sheet.SetFormula("C1", "=INDIRECT(B1)+1");
    sheet.SetFormula("C2", "=SUM(OFFSET(A1,0,0,2,1))");
    sheet.SetFormula("C3", "=C1+C2");
    sheet.SetFormula("C4", "=REF(\"A\"&\"3\",1)");
    Recalculator engine(book);
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("C3"), Variant(14.0));
    engine.SetValue(0, CellRef{1, 1}, 5.0);
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("C1"), Variant(51.0)) << "the cell INDIRECT reads is calculated before it is read";
    EXPECT_EQ(sheet.Value("C3"), Variant(58.0));
    EXPECT_EQ(sheet.Value("C4"), Variant(50.0));
    engine.SetValue(0, CellRef{1, 2}, "A2");
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("C1"), Variant(3.0));
}

TEST(RecalculatorTest, ALimitStopsTheRecalculationWithAClearMessageAndLeavesTheRestToTheNext) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    for (int32_t row = 1; row <= 300; ++row) {
        sheet.SetValue(CellRef{row, 1}, double(row));
        sheet.SetFormula(CellRef{row, 2}, fmt::format("=SUMPRODUCT((A1:A300>{})*A1:A300)", row));
    }
    CalculationLimits tight;
    tight.maxWork = 100000;
    Recalculator engine(book, {}, tight);
    try {
        engine.Recalculate();
        ADD_FAILURE() << "some hundred thousand steps went through a limit of 100,000";
    } catch (const ComError& error) {
        EXPECT_EQ(error.Number(), sheet_errc::kCalculationTooLarge);
        EXPECT_NE(error.Description().find("100000"), std::string::npos) << error.Description();
    }
    CalculationLimits small;
    small.maxMemoryBytes = 1 << 16;
    Workbook wide;
    wide.AddSheet("S").SetFormula("A1", "=SUMPRODUCT(B1:B1000000+1)");
    wide.SheetAt(0).SetValue("B1000000", 1.0);
    Recalculator hostile(wide, {}, small);
    EXPECT_THROW(hostile.Recalculate(), ComError);

    Recalculator generous(book);
    generous.Recalculate();
    EXPECT_EQ(sheet.Value("B299"), Variant(300.0));
}

TEST(RecalculatorTest, TheLimitsAreASettingOfTheEnvironment) {
    setenv("TORVANE_CALC_MAX_STEPS", "5", 1);
    setenv("TORVANE_CALC_MAX_MEMORY_MB", "none", 1);
    ResetCalculationLimits();
    EXPECT_EQ(ProcessCalculationLimits().maxWork, 5'000'000u);
    EXPECT_EQ(ProcessCalculationLimits().maxMemoryBytes, CalculationLimits().maxMemoryBytes)
        << "what is no number is passed over";
    unsetenv("TORVANE_CALC_MAX_STEPS");
    unsetenv("TORVANE_CALC_MAX_MEMORY_MB");
    ResetCalculationLimits();
    EXPECT_EQ(ProcessCalculationLimits().maxWork, CalculationLimits().maxWork);
}

// Random workbooks under random edits: after each recalculation every value is what a recalculation of
// the whole workbook from nothing gives. Formulas read only rows above their own (the second sheet also the
// first sheet, column A only values), so that no circle makes the order of calculation matter.
TEST(RecalculatorTest, EditsLeaveTheSameValuesAsAFullRecalculation) {
    std::mt19937 random(20240501);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto above = [&](int32_t row) { return CellRef{pick(1, row - 1), pick(1, 6)}.Text(); };
    auto formula = [&](size_t sheet, int32_t row) -> std::string {
        const std::string other = sheet == 1 ? "S!" : "";
        const int32_t reach = sheet == 1 ? 31 : row;
        switch (pick(0, 7)) {
            case 0: return fmt::format("={}+{}{}", above(row), other, above(reach));
            case 1: return fmt::format("=SUM({}:{})", above(row), above(row));
            case 2: return "=SUM($A:$A)*2";
            case 3: return fmt::format("=IF({}>50,{},{}*2)", above(row), above(row), above(row));
            case 4: return fmt::format("=COUNTIF({}:{},\">20\")", above(row), above(row));
            case 5: return fmt::format("=AVERAGE(A1:F{})", row - 1);
            case 6: return fmt::format("=INDIRECT(\"{}\")", above(row));
            default: return fmt::format("=VLOOKUP({},A1:F{},{},FALSE)", above(row), row - 1, pick(1, 6));
        }
    };
    auto place = [&] { return CellRef{pick(2, 30), pick(1, 6)}; };
    Workbook book;
    for (size_t s = 0; s < 2; ++s) {
        Sheet& sheet = book.AddSheet(s == 0 ? "S" : "T");
        for (int i = 0; i < 120; ++i) {
            const CellRef at = place();
            if (at.column > 1 && pick(0, 2) == 0)
                sheet.SetFormula(at, formula(s, at.row));
            else
                sheet.SetValue(at, double(pick(0, 100)));
        }
    }
    Recalculator engine(book);
    engine.RecalculateAll();
    for (int step = 0; step < 200; ++step) {
        const size_t sheet = size_t(pick(0, 1));
        const CellRef at = place();
        const int kind = pick(0, 3);
        if (kind == 0 && at.column > 1)
            engine.SetFormula(sheet, at, formula(sheet, at.row));
        else if (kind == 1)
            engine.SetValue(sheet, at, Variant());
        else
            engine.SetValue(sheet, at, double(pick(0, 100)));
        engine.Recalculate();
        Workbook fresh = book;
        Recalculate(fresh);
        for (size_t s = 0; s < book.SheetCount(); ++s)
            book.SheetAt(s).ForEachCell([&](CellRef ref, const Cell& kept) {
                ASSERT_EQ(kept.value, fresh.SheetAt(s).Value(ref))
                    << "step " << step << " " << book.SheetAt(s).Name() << "!" << ref.Text() << " " << kept.formula;
            });
    }
}

// Each formula reads the next through INDIRECT at the bottom of a deep tree: the engine calculates the next
// one while it evaluates, and gives the innermost up as circular before the stack runs out.
TEST(RecalculatorTest, DeepChainsOfWorkedOutReferencesNeitherCrashNorHang) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    std::string ones;
    for (int i = 0; i < 190; ++i) ones += "+1";
    std::string calls, closing;
    for (int i = 0; i < 60; ++i) calls += "ROUND(", closing += ",0)";
    for (int32_t row = 1; row <= 200; ++row) {
        sheet.SetFormula(CellRef{row, 1}, fmt::format("=INDIRECT(\"A{}\"){}", row + 1, ones));
        sheet.SetFormula(CellRef{row, 2}, fmt::format("={}INDIRECT(\"B{}\")+1{}", calls, row + 1, closing));
    }
    Recalculator engine(book);
    engine.Recalculate();
    EXPECT_EQ(sheet.Value(CellRef{200, 1}), Variant(190.0));
    EXPECT_EQ(sheet.Value(CellRef{200, 2}), Variant(1.0));
    sheet.ForEachCell([&](CellRef ref, const Cell& cell) {
        EXPECT_TRUE(cell.value.Type() == VarType::Double || cell.value == Err(cell_error::kRef)) << ref.Text();
    });
}

TEST(RecalculatorTest, ACircleShowsZeroAndItsReadersReadThat) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    for (int32_t row = 1; row <= 40; ++row) sheet.SetValue(CellRef{row, 1}, 1.0);
    sheet.SetFormula("A20", "=SUM(A1:A40)");  // within the area it sums
    sheet.SetFormula("B1", "=SUM(A1:A40)");
    sheet.SetFormula("B2", "=B1+1");
    Recalculator engine(book);
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("A20"), Variant(0.0));
    EXPECT_EQ(sheet.Value("B1"), Variant(39.0));
    EXPECT_EQ(sheet.Value("B2"), Variant(40.0));
    EXPECT_EQ(engine.CircularCells(), (std::set<std::pair<size_t, CellRef>>{{0, CellRef{20, 1}}}));
    engine.SetValue(0, CellRef{20, 1}, 2.0);
    engine.Recalculate();
    EXPECT_EQ(sheet.Value("B2"), Variant(42.0));
}

// Many conditional aggregates over the same long columns share one index of their values a recalculation:
// the answers are those of the walk through the cells that a single evaluation makes, to the last bit.
TEST(RecalculatorTest, ConditionalAggregatesOverSharedColumnsAnswerAsTheWalkDoes) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    const std::vector<Variant> keys = {Variant(std::string("a")), Variant(std::string("A")), 3.0,
                                       Variant(std::string("3")), 0.1 + 0.2, 0.3, Variant(std::string("ab")),
                                       true, Variant(std::string("")), 0.0, -3.0, Variant(std::string("中"))};
    for (int32_t row = 1; row <= 300; ++row) {
        if (row % 13 != 0) sheet.SetValue(CellRef{row, 1}, keys[size_t(row) % keys.size()]);
        sheet.SetValue(CellRef{row, 2}, double(row % 7) + 0.1 * row);
        sheet.SetValue(CellRef{row, 3}, row % 2 ? Variant(std::string("x")) : Variant(std::string("y")));
    }
    const char* criteria[] = {"\"a\"", "\"A\"", "3", "\"3\"", "0.3", "0.1+0.2", "\"ab\"", "0", "-3", "\"中\"",
                              "\"zzz\"", "\">2\"", "\"a*\"", "\"\"", "TRUE", "\"=3\""};
    std::vector<std::string> formulas;
    for (const char* criterion : criteria) {
        formulas.push_back(fmt::format("=SUMIF($A$1:$A$300,{},$B$1:$B$300)", criterion));
        formulas.push_back(fmt::format("=COUNTIF($A$1:$A$300,{})", criterion));
        formulas.push_back(fmt::format("=SUMIFS($B$1:$B$300,$A$1:$A$300,{},$C$1:$C$300,\"x\")", criterion));
        formulas.push_back(fmt::format("=AVERAGEIFS($B$1:$B$300,$C$1:$C$300,\"y\",$A$1:$A$300,{})", criterion));
    }
    for (size_t i = 0; i < formulas.size(); ++i) sheet.SetFormula(CellRef{int32_t(i) + 1, 5}, formulas[i]);
    FormulaEvaluator walk(book);
    std::vector<Variant> walked;
    for (size_t i = 0; i < formulas.size(); ++i) walked.push_back(walk.Evaluate(formulas[i], 0, CellRef{int32_t(i) + 1, 5}));
    Recalculate(book);
    for (size_t i = 0; i < formulas.size(); ++i) EXPECT_EQ(sheet.Value(CellRef{int32_t(i) + 1, 5}), walked[i]) << formulas[i];
    EXPECT_EQ(sheet.Value("E2"), Variant(47.0));  // COUNTIF "a": the 50 rows of "a" and "A" but 3 left empty
}

}  // namespace
}  // namespace torvane::suite
