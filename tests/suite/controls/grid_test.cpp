// The suite's grid control: sorting, rows that move whole, pending checks, header clicks, bad indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/controls/grid.h"
#include "suite/controls/register_controls.h"

namespace torvane::suite {
namespace {

// A grid of one header row and one data row per text, column 1 a check-box column; each row carries its
// position among the texts as its row data, so a test can see where every row went.
class GridTest : public ::testing::Test {
protected:
    void Fill(const std::vector<std::string>& texts) {
        grid.SetCols(2);
        grid.SetColumnKind(1, ZQGrid::kCellCheckBox);
        grid.SetRows(static_cast<int32_t>(texts.size()) + 1);
        for (int32_t k = 0; k < static_cast<int32_t>(texts.size()); ++k) {
            grid.SetCellText(k + 2, 1, texts[static_cast<size_t>(k)]);
            grid.SetCellText(k + 2, 2, "name " + std::to_string(k));
            grid.SetCellNumber(k + 2, 1, 10 + k);
            grid.SetRowData(k + 2, k);
        }
        grid.CurrentCellChange = [this](int32_t newRow, int32_t, int32_t oldRow, int32_t) {
            moves.emplace_back(oldRow, newRow);
        };
    }
    std::vector<int32_t> RowData() const {
        std::vector<int32_t> data;
        for (int32_t r = 2; r <= grid.Rows(); ++r) data.push_back(grid.RowData(r));
        return data;
    }

    Grid grid;
    std::vector<std::pair<int32_t, int32_t>> moves;
};

TEST_F(GridTest, SortsOneColumnStablyWithNumbersByValue) {
    struct Case {
        std::vector<std::string> texts;
        int16_t code;
        std::vector<int32_t> order;  // row data from row 2 down after the sort
        bool changed;
    };
    const Case cases[] = {
        {{"10", "9", "2"}, ZQGrid::kSortAscending, {2, 1, 0}, true},
        {{"2", "9", "10"}, ZQGrid::kSortAscending, {0, 1, 2}, false},
        {{"2", "9", "10"}, ZQGrid::kSortDescending, {2, 1, 0}, true},
        {{"b", "10", "a", "9", " 1.5 "}, ZQGrid::kSortAscending, {4, 3, 1, 2, 0}, true},
        {{"b", "10", "a", "9"}, ZQGrid::kSortDescending, {0, 2, 1, 3}, true},
        {{"x", "a", "x", "a"}, ZQGrid::kSortAscending, {1, 3, 0, 2}, true},
        {{"x", "a", "x", "a"}, ZQGrid::kSortDescending, {0, 2, 1, 3}, true},
        {{"x", "x", "a"}, ZQGrid::kSortDescending, {0, 1, 2}, false},
        {{"资产负债表", "利润表"}, ZQGrid::kSortAscending, {1, 0}, true},
        {{"1.0", "1"}, ZQGrid::kSortAscending, {0, 1}, false},
        {{}, ZQGrid::kSortAscending, {}, false},
    };
    for (const auto& c : cases) {
        grid.SetRows(0);
        Fill(c.texts);
        EXPECT_EQ(grid.Sort(1, 2, grid.Rows(), c.code), c.changed) << c.texts.size() << " rows, code " << c.code;
        EXPECT_EQ(RowData(), c.order);
    }
}

TEST_F(GridTest, AscendingTwiceAnswersFalseSoHeaderClicksToggle) {
    Fill({"b", "c", "a"});
    EXPECT_TRUE(grid.Sort(1, 2, 4, ZQGrid::kSortAscending));
    EXPECT_FALSE(grid.Sort(1, 2, 4, ZQGrid::kSortAscending));
    EXPECT_TRUE(grid.Sort(1, 2, 4, ZQGrid::kSortDescending));
    EXPECT_EQ(RowData(), (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(GridTest, RowsMoveWholeWithTheirCheckNumberDataAndCurrentPosition) {
    Fill({"c", "a", "b"});
    grid.SetCellCheck(2, true);
    grid.UserSetCheck(4, true);  // pending on the row of "b"
    ASSERT_TRUE(grid.Sort(1, 2, 4, ZQGrid::kSortAscending));
    EXPECT_EQ(RowData(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(grid.CellText(4, 1), "c");
    EXPECT_EQ(grid.CellText(4, 2), "name 0");
    EXPECT_TRUE(grid.CellCheck(4));
    EXPECT_EQ(grid.CellNumber(4, 1), 10);
    EXPECT_EQ(grid.CurrentRow(), 3);
    EXPECT_FALSE(grid.CellCheck(3));
    EXPECT_TRUE(grid.ShownCheck(3));
    grid.EndEdit();
    EXPECT_TRUE(grid.CellCheck(3));
}

TEST_F(GridTest, SortOfARangeLeavesTheOtherRowsAlone) {
    Fill({"d", "c", "b", "a"});
    ASSERT_TRUE(grid.Sort(1, 3, 4, ZQGrid::kSortAscending));
    EXPECT_EQ(RowData(), (std::vector<int32_t>{0, 2, 1, 3}));
}

TEST_F(GridTest, RemovedRowsTakeTheirLinkAndCurrentPositionFollows) {
    Fill({"a", "b", "c", "d"});
    grid.UserMoveTo(5);
    grid.RemoveRow(4);
    grid.RemoveRow(2);
    EXPECT_EQ(RowData(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(grid.CurrentRow(), 3);
    grid.RemoveRow(3);
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(grid.Rows(), 2);
}

TEST_F(GridTest, APersonsCheckIsPendingUntilEndEditOrAMove) {
    Fill({"a", "b", "c"});
    grid.UserSetCheck(3, true);
    EXPECT_FALSE(grid.CellCheck(3));
    EXPECT_TRUE(grid.ShownCheck(3));
    grid.UserSetCheck(4, true);  // moving on commits row 3
    EXPECT_TRUE(grid.CellCheck(3));
    EXPECT_FALSE(grid.CellCheck(4));
    grid.EndEdit();
    EXPECT_TRUE(grid.CellCheck(4));
    EXPECT_EQ(moves, (std::vector<std::pair<int32_t, int32_t>>{{-1, 3}, {3, 4}}));
    grid.UserMoveTo(4);  // staying on the row is no move
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(GridTest, TheMoveHandlerSeesTheCommittedCheckOfTheRowLeft) {
    Fill({"a", "b"});
    bool checkOfRowLeft = false;
    grid.CurrentCellChange = [&](int32_t, int32_t, int32_t oldRow, int32_t) {
        if (oldRow != -1) checkOfRowLeft = grid.CellCheck(oldRow);
    };
    grid.UserSetCheck(2, true);
    grid.UserMoveTo(3);
    EXPECT_TRUE(checkOfRowLeft);
}

TEST_F(GridTest, ProgramSetCheckDropsThePendingEditOfThatRow) {
    Fill({"a"});
    grid.UserSetCheck(2, true);
    grid.SetCellCheck(2, false);
    grid.EndEdit();
    EXPECT_FALSE(grid.CellCheck(2));
}

TEST_F(GridTest, HeaderClickEndsTheEditAndReportsRowAndColumn) {
    Fill({"a", "b"});
    std::vector<std::pair<int32_t, int32_t>> clicks;
    grid.CellClick = [&](int32_t, int32_t row, int32_t col) { clicks.emplace_back(row, col); };
    grid.UserSetCheck(2, true);
    grid.UserClickCell(1, 2);
    EXPECT_TRUE(grid.CellCheck(2));
    grid.UserClickCell(3, 1);
    grid.UserClickCell(9, 1);  // no such row: nothing to click
    EXPECT_EQ(clicks, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 1}}));
    EXPECT_EQ(grid.CurrentRow(), 3);
}

TEST_F(GridTest, APersonCannotTickTextCellsReadOnlyColumnsOrAHiddenGrid) {
    Fill({"a", "b"});
    grid.SetCellKind(2, 1, ZQGrid::kCellText);
    grid.UserSetCheck(2, true);
    grid.UserSetCheck(1, true);
    grid.SetColumnReadOnly(1, true);
    grid.UserSetCheck(3, true);
    grid.SetColumnReadOnly(1, false);
    grid.SetVisible(false);
    grid.UserSetCheck(3, true);
    grid.UserMoveTo(3);
    EXPECT_FALSE(grid.ShownCheck(2));
    EXPECT_FALSE(grid.ShownCheck(3));
    EXPECT_TRUE(moves.empty());
}

TEST_F(GridTest, CellKindFallsBackToTheColumnKind) {
    Fill({"a"});
    EXPECT_EQ(grid.CellKind(2, 1), ZQGrid::kCellCheckBox);
    grid.SetCellKind(1, 1, ZQGrid::kCellText);
    EXPECT_EQ(grid.CellKind(1, 1), ZQGrid::kCellText);
    EXPECT_EQ(grid.CellKind(2, 2), ZQGrid::kCellText);
}

TEST_F(GridTest, BadIndexesAndCodesAreErrorsNotCrashes) {
    Fill({"a"});
    struct Case {
        const char* what;
        std::function<void()> call;
        int32_t number;
    };
    const Case cases[] = {
        {"row 0", [&] { (void)grid.CellText(0, 1); }, errc::kSubscriptOutOfRange},
        {"row past the end", [&] { grid.SetCellCheck(3, true); }, errc::kSubscriptOutOfRange},
        {"column past the end", [&] { grid.SetCellText(2, 3, "x"); }, errc::kSubscriptOutOfRange},
        {"remove past the end", [&] { grid.RemoveRow(5); }, errc::kSubscriptOutOfRange},
        {"sort past the end", [&] { (void)grid.Sort(1, 2, 7, ZQGrid::kSortAscending); }, errc::kSubscriptOutOfRange},
        {"sort code", [&] { (void)grid.Sort(1, 2, 2, 5); }, 380},
        {"cell kind", [&] { grid.SetColumnKind(1, 2); }, 380},
        {"negative rows", [&] { grid.SetRows(-1); }, 380},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what;
        }
    }
    EXPECT_FALSE(grid.Sort(1, 2, 1, ZQGrid::kSortAscending));  // no data rows: nothing to sort
}

TEST(GridRegistration, TheGridIsCreatedByItsProgramIdentifier) {
    ComponentRegistry registry;
    RegisterControls(registry);
    EXPECT_NE(std::dynamic_pointer_cast<ZQGrid>(registry.Create(progid::kGrid)), nullptr);
}

}  // namespace
}  // namespace torvane::suite
