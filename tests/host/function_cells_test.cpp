// The host's evaluation of CS_REF_F and ITEM cells: one batch per workbook, answers and error texts into cells.
#include <gtest/gtest.h>

#include "host/function_cells.h"
#include "platform/automation/conversions.h"
#include "suite/objects/progress.h"

namespace torvane::host {
namespace {

using suite::Workbook;

// B1 and B3 make the same call, B2 leaves out the arguments after the third; B4 totals them, C1 is an ITEM
// cell that last showed 500 and C2 reads it.
Workbook Book() {
    Workbook book;
    suite::Sheet& sheet = book.AddSheet("资产负债表");
    sheet.SetValue("A1", Variant(100.0));
    sheet.SetFormula("B1", "=CS_REF_F(\"利润表,Q01\",\"\",\"B6\",\"利润表\",0,-1,0,\"\")");
    sheet.SetFormula("B2", "=cs_ref_f(\"Q01\",\"USD\",\"B7\")");
    sheet.SetFormula("B3", "=CS_REF_F(\"利润表,Q01\",\"\",\"B6\",\"利润表\",0,-1,0,\"\")*2");
    sheet.SetFormula("B4", "=SUM(B1:B3)");
    sheet.SetFormula("C1", "=ITEM(\"1001\",\"\",0,A1-100,\"N\",\"N\")", Variant(500.0));
    sheet.SetFormula("C2", "=C1+1", Variant(501.0));
    return book;
}

TEST(FunctionCellsTest, EveryCallGoesInOneBatchAndTheAnswersIntoTheCells) {
    Workbook book = Book();
    int calls = 0;
    const FunctionOutcome outcome = EvaluateFunctionCells(book, kCsRefF, [&](Variant& params) {
        ++calls;
        VariantArray& rows = params.MutableArray();
        EXPECT_EQ(rows.Rank(), 2);
        EXPECT_EQ(rows.UBound(1), 1) << "the same call made twice is asked once";
        EXPECT_EQ(rows.UBound(2), 2);
        const VariantArray& first = rows(0, 0).ArrayValue();
        EXPECT_EQ(first.LBound(), 0);
        EXPECT_EQ(first.UBound(), 7);
        EXPECT_EQ(first(0), Variant("利润表,Q01"));
        EXPECT_EQ(first(5), Variant(-1.0));
        const VariantArray& second = rows(1, 0).ArrayValue();
        EXPECT_EQ(second.UBound(), 7) << "left-out arguments are blank";
        EXPECT_TRUE(second(3).IsEmpty());
        rows(0, 1) = Variant(10.0);
        rows(1, 2) = Variant("#没有2008年5月制作的Q01！");
        return 1;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outcome.result, 1);

    const suite::Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.Value("B1"), Variant(10.0));
    EXPECT_EQ(sheet.Value("B2"), Variant("#没有2008年5月制作的Q01！"));
    EXPECT_EQ(sheet.Value("B3"), Variant(20.0));
    EXPECT_EQ(sheet.Value("B4"), Variant(30.0)) << "the total follows; a text in a range does not count";
    EXPECT_EQ(sheet.Value("C1"), Variant(500.0)) << "the ITEM cell keeps what it showed";
    EXPECT_EQ(sheet.Value("C2"), Variant(501.0));
    EXPECT_EQ(sheet.Formula(suite::CellRef{1, 2}), "=CS_REF_F(\"利润表,Q01\",\"\",\"B6\",\"利润表\",0,-1,0,\"\")");

    ASSERT_EQ(outcome.cells.size(), 3u);
    EXPECT_EQ(outcome.cells[0].sheet, "资产负债表");
    EXPECT_EQ(outcome.cells[0].cell, "B1");
    EXPECT_EQ(CellText(outcome.cells[1].value), "#没有2008年5月制作的Q01！");
}

TEST(FunctionCellsTest, TheOtherFunctionKeepsItsAnswersAndAFailedBatchWritesItsErrorText) {
    Workbook book = Book();
    (void)EvaluateFunctionCells(book, kCsRefF, [](Variant& params) {
        params.MutableArray()(0, 1) = Variant(10.0);
        params.MutableArray()(1, 1) = Variant(1.0);
        return 1;
    });
    const FunctionOutcome items = EvaluateFunctionCells(book, kItem, [](Variant& params) {
        VariantArray& rows = params.MutableArray();
        EXPECT_EQ(rows.UBound(1), 0);
        EXPECT_EQ(rows(0, 0).ArrayValue().UBound(), 6);
        EXPECT_EQ(rows(0, 0).ArrayValue()(3), Variant(0.0)) << "arguments are worked out from the cells";
        rows(0, 2) = Variant("Type mismatch");
        return 0;
    });
    EXPECT_EQ(items.result, 0);
    const suite::Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.Value("C1"), Variant("Type mismatch"));
    EXPECT_EQ(sheet.Value("B1"), Variant(10.0)) << "the CS_REF_F cell keeps its value";
    EXPECT_EQ(sheet.Value("B2"), Variant(1.0));
}

// Many calls go in batches, each row answered as in one batch; the suite's progress sink hears after each.
TEST(FunctionCellsTest, ManyCallsGoInBatchesThatAnswerAsOneWouldAndTellTheirProgress) {
    Workbook book;
    suite::Sheet& sheet = book.AddSheet("Sheet1");
    constexpr int kCalls = 450;
    for (int row = 1; row <= kCalls; ++row)
        sheet.SetFormula(suite::CellRef{row, 1}, "=ITEM(\"" + std::to_string(row) + "\")");
    std::vector<std::pair<size_t, size_t>> progress;
    suite::SetProgressSink([&](const std::string& what, size_t done, size_t total) {
        EXPECT_EQ(what, "ITEM");
        progress.emplace_back(done, total);
    });
    std::vector<int32_t> batchRows;
    const FunctionOutcome outcome = EvaluateFunctionCells(book, kItem, [&](Variant& params) {
        VariantArray& rows = params.MutableArray();
        batchRows.push_back(rows.UBound(1) + 1);
        for (int32_t i = rows.LBound(1); i <= rows.UBound(1); ++i)
            rows(i, 1) = Variant(CDbl(rows(i, 0).ArrayValue()(0)) * 2);
        return 1;
    });
    suite::SetProgressSink(nullptr);
    EXPECT_EQ(batchRows, (std::vector<int32_t>{200, 200, 50}));
    EXPECT_EQ(progress, (std::vector<std::pair<size_t, size_t>>{{200, 450}, {400, 450}, {450, 450}}));
    EXPECT_EQ(outcome.result, 1);
    ASSERT_EQ(outcome.cells.size(), size_t{kCalls});
    EXPECT_EQ(book.SheetAt(0).Value("A1"), Variant(2.0));
    EXPECT_EQ(book.SheetAt(0).Value("A450"), Variant(900.0));

    // A batch that fails is the answer of every call, also of those that an earlier batch answered.
    int batch = 0;
    const FunctionOutcome failed = EvaluateFunctionCells(book, kItem, [&](Variant& params) {
        VariantArray& rows = params.MutableArray();
        const bool fails = ++batch == 2;
        for (int32_t i = rows.LBound(1); i <= rows.UBound(1); ++i)
            rows(i, fails ? 2 : 1) = fails ? Variant("Type mismatch") : Variant(1.0);
        return fails ? 0 : 1;
    });
    EXPECT_EQ(batch, 2) << "no batch goes after the one that failed";
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(book.SheetAt(0).Value("A1"), Variant("Type mismatch"));
    EXPECT_EQ(book.SheetAt(0).Value("A450"), Variant("Type mismatch"));
}

TEST(FunctionCellsTest, AWorkbookWithoutCallsMakesAnEmptyBatch) {
    Workbook book;
    book.AddSheet("Sheet1").SetFormula("A1", "=1+1");
    const FunctionOutcome outcome = EvaluateFunctionCells(book, kItem, [](Variant& params) {
        EXPECT_EQ(params.ArrayValue().ElementCount(), 0u);
        return 1;
    });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.cells.empty());
    EXPECT_EQ(book.SheetAt(0).Value("A1"), Variant(2.0));
}

}  // namespace
}  // namespace torvane::host
