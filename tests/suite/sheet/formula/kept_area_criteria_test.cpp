// Conditional aggregates over areas that a recalculation keeps (and indexes) give what a plain evaluation
// of the same formula gives, and follow edits to the areas they read.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {
namespace {

// Codes of several kinds and letter cases, regions, amounts, and a column that formulas fill.
Workbook LedgerBook() {
    Workbook book;
    Sheet& data = book.AddSheet("Data");
    const std::vector<Variant> codes = {Variant("ab"),      Variant("AB"), Variant(1.0),
                                        Variant("1"),       Variant(true), Variant::Error(cell_error::kNA),
                                        Variant(0.1 + 0.2), Variant("Äb"), Variant()};
    for (int32_t row = 1; row <= 60; ++row) {
        const Variant& code = codes[size_t(row) % codes.size()];
        if (!code.IsEmpty()) data.SetValue(CellRef{row, 1}, code);
        data.SetValue(CellRef{row, 2}, row % 3 == 0 ? "East" : "west");
        data.SetValue(CellRef{row, 3}, double(row) * 1.5);
        data.SetFormula(CellRef{row, 4}, fmt::format("=IF(MOD(C{0},2)=0,\"even\",C{0})", row));
    }
    return book;
}

const std::vector<std::string> kFormulas = {
    R"(=SUMIFS(Data!$C$1:$C$60,Data!$A$1:$A$60,"ab"))",
    R"(=SUMIFS(Data!$C$1:$C$60,Data!$A$1:$A$60,"ab",Data!$B$1:$B$60,"east"))",
    R"(=SUMIF(Data!$A$1:$A$60,1,Data!$C$1:$C$60))",
    R"(=SUMIF(Data!$A$1:$A$60,"1",Data!$C$1:$C$60))",
    R"(=COUNTIFS(Data!$A$1:$A$60,TRUE,Data!$B$1:$B$60,"West"))",
    R"(=COUNTIF(Data!$A$1:$A$60,"#N/A"))",
    R"(=COUNTIF(Data!$A$1:$A$60,0.3))",
    R"(=COUNTIF(Data!$A$1:$A$60,"äb"))",
    R"(=AVERAGEIFS(Data!$C$1:$C$60,Data!$D$1:$D$60,"even",Data!$B$1:$B$60,"East"))",
    R"(=MAXIFS(Data!$C$1:$C$60,Data!$A$1:$A$60,"AB",Data!$C$1:$C$60,">20"))",
    R"(=MINIFS(Data!$C$1:$C$60,Data!$D$1:$D$60,"even"))",
    R"(=COUNTIFS(Data!$A$1:$A$60,"nothing"))",
    R"(=SUMIFS(Data!$C$1:$C$60,Data!$A$1:$A$60,"a*",Data!$B$1:$B$60,"<>East"))",
    R"(=COUNTIFS(Data!$A$1:$A$60,"",Data!$B$1:$B$60,"East"))",
    // Exact lookups find their first match from the same kind of index.
    R"(=VLOOKUP("aB",Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP(0.3,Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP(1,Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP("1",Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP(TRUE,Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP("west",Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP("äB",Data!$A$1:$D$60,3,FALSE))",
    R"(=VLOOKUP("a?",Data!$A$1:$D$60,3,FALSE))",
    R"(=HLOOKUP("west",Data!$A$2:$D$60,2,FALSE))",
    R"(=MATCH("even",Data!$D$1:$D$60,0))",
    R"(=MATCH(45,Data!$C$1:$C$60,0))",
};

// What each formula gives when evaluated alone, without anything kept.
std::vector<Variant> PlainValues(const Workbook& book) {
    FormulaEvaluator plain(book);
    std::vector<Variant> values;
    for (const std::string& formula : kFormulas) values.push_back(plain.Evaluate(formula, 1));
    return values;
}

std::vector<Variant> RecalculatedValues(const Workbook& book) {
    std::vector<Variant> values;
    for (size_t i = 0; i < kFormulas.size(); ++i) values.push_back(book.SheetAt(1).Value(CellRef{int32_t(i) + 1, 1}));
    return values;
}

TEST(KeptAreaCriteriaTest, ConditionalAggregatesAgreeWithAPlainEvaluationAndFollowEdits) {
    Workbook book = LedgerBook();
    Sheet& report = book.AddSheet("Report");
    for (size_t i = 0; i < kFormulas.size(); ++i) report.SetFormula(CellRef{int32_t(i) + 1, 1}, kFormulas[i]);
    Recalculator engine(book);
    engine.RecalculateAll();
    EXPECT_EQ(RecalculatedValues(book), PlainValues(book));
    EXPECT_EQ(book.SheetAt(1).Value("A1"), Variant(577.5)) << "\"ab\" and \"AB\" in rows 1, 9, 10, 18, 19, ...";
    EXPECT_EQ(book.SheetAt(1).Value("A15"), Variant(1.5)) << "the first of \"ab\" and \"AB\", in row 1";
    EXPECT_EQ(book.SheetAt(1).Value("A20"), Variant::Error(cell_error::kNA)) << "only the first column is searched";

    // A code changes kind, an amount and a region change, a formula of the read areas gives another value.
    engine.SetValue(0, CellRef{10, 1}, Variant("AB"));
    engine.SetValue(0, CellRef{3, 1}, Variant(1.0));
    engine.SetValue(0, CellRef{30, 3}, Variant(1000.0));
    engine.SetValue(0, CellRef{12, 2}, Variant("west"));
    engine.SetFormula(0, CellRef{7, 4}, "=\"even\"");
    engine.Recalculate();
    EXPECT_EQ(RecalculatedValues(book), PlainValues(book));
    engine.RecalculateAll();
    EXPECT_EQ(RecalculatedValues(book), PlainValues(book));
}

}  // namespace
}  // namespace torvane::suite
