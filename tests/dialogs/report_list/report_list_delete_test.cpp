// Template deletion in the report list dialog: which templates go, the two questions, refusals by the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floor/wait_cursor.h"
#include "dialogs/report_list/report_list_fixture.h"

namespace torvane::testing {
namespace {

// Six templates, 001 to 006 with the IDs 21 to 26, in grid rows 2 to 7.
class DeleteTemplatesTest : public ReportListTest {
protected:
    // The templates need a currency beside them: without one the grid stays at its header row.
    // Before any sorting a template's grid row is its ID less 19, so row 4 holds ID 23.
    DeleteTemplatesTest() {
        AddCurrency(1, "RMB", "人民币");
        for (int32_t k = 1; k <= 6; ++k) AddTemplate(20 + k, "00" + std::to_string(k), "表" + std::to_string(k), 1);
    }

    // The deletions asked of the template store, as "ID keep|drop".
    std::vector<std::string> Deletions() const {
        std::vector<std::string> done;
        // The calls come in the order they were made, so the expected lists check the order of
        // deletion too.
        for (const auto& call : CallsTo("RptGroupUpdate", "DeleteForce"))
            done.push_back(std::to_string(call.args[1].LongValue()) + (call.args[2].BoolValue() ? " keep" : " drop"));
        return done;
    }
};

// The first answer is part of the text and the second is left open, so that each test can add its
// own.
constexpr const char* kAsked =
    "question: 您真的要删除所选的上报报表模板吗？ -> yes\n"
    "question: 删除模板前，您决定要保存此模板所对应的上报数据吗？ -> ";

TEST_F(DeleteTemplatesTest, CheckedTemplatesGoFromTheLastRowUp) {
    // Rows 2, 4 and 7 hold the IDs 21, 23 and 26. Working upward, the removal of a row leaves the
    // numbers of the rows still to be handled as they were.
    EXPECT_EQ(Run("DelModult", "tick-row 2\ntick-row 4\ntick-row 7\nanswer yes\nanswer no\nclick cmdDel\n"),
              std::string("dialog: 删除上报报表模板\n") + kAsked +
                  "no\nmessage: 您指定的模板已经删除！\nclosed: 删除上报报表模板\n");
    EXPECT_EQ(Deletions(), (std::vector<std::string>{"26 drop", "23 drop", "21 drop"}));
    EXPECT_EQ(Codes(), "002 004 005");
    EXPECT_EQ(result, Variant(true));
    EXPECT_EQ(WaitCursorCount(), 0);
}

TEST_F(DeleteTemplatesTest, AnyAnswerButNoKeepsTheData) {
    struct Case {
        const char* answer;
        const char* said;
        const char* deletion;
    };
    // The reply 2 is neither yes nor no, and it still keeps the data.
    for (const Case c : {Case{"no", "no", "21 drop"}, Case{"yes", "yes", "21 keep"}, Case{"2", "2", "21 keep"}}) {
        // The call log lasts for the whole test, so without this the second case would see the
        // first one's deletion as well.
        SuiteCalls().clear();
        const std::string transcript = Run("DelModult", "tick 001\nanswer yes\nanswer " + std::string(c.answer) + "\nclick cmdDel\n");
        EXPECT_NE(transcript.find(std::string(kAsked) + c.said + "\n"), std::string::npos) << transcript;
        EXPECT_EQ(Deletions(), std::vector<std::string>{c.deletion});
    }
}

TEST_F(DeleteTemplatesTest, SelectAllDeletesEveryTemplateInOneCommand) {
    Run("DelModult", "click cmdSelectAll\nanswer yes\nanswer yes\nclick cmdDel\n");
    EXPECT_EQ(Deletions(), (std::vector<std::string>{"26 keep", "25 keep", "24 keep", "23 keep", "22 keep", "21 keep"}));
    EXPECT_EQ(grid->Rows(), 1);
}

TEST_F(DeleteTemplatesTest, SortedRowsDeleteTheTemplatesTheyShow) {
    // The codes are ascending on opening, so one click turns them round and row 2 shows 006, ID
    // 26. The second question has no scripted answer and comes back as no.
    Run("DelModult", "header 1\ntick-row 2\nanswer yes\nclick cmdDel\n");
    EXPECT_EQ(Deletions(), std::vector<std::string>{"26 drop"});
    EXPECT_EQ(Codes(), "005 004 003 002 001");
}

TEST_F(DeleteTemplatesTest, ATemplateTheStoreDoesNotDeleteKeepsItsRowAndIsNamed) {
    groupUpdate->answer = false;
    EXPECT_EQ(Run("DelModult", "tick 003\nanswer yes\nclick cmdDel\n"),
              std::string("dialog: 删除上报报表模板\n") + kAsked +
                  "no\nmessage: 删除 表3 失败!\nclosed: 删除上报报表模板\n");
    EXPECT_EQ(Codes(), "001 002 003 004 005 006");
}

TEST_F(DeleteTemplatesTest, TheOthersAreStillDeletedWhenOneIsRefused) {
    // ID 24 sits in row 5. Its call is logged although it is refused, so it stands among the
    // deletions while 004 stays in the grid.
    groupUpdate->refused = {24};
    EXPECT_EQ(Run("DelModult", "tick-row 3\ntick-row 5\ntick-row 6\nanswer yes\nclick cmdDel\n"),
              std::string("dialog: 删除上报报表模板\n") + kAsked +
                  "no\nmessage: 删除 表4 失败!\nmessage: 您指定的模板已经删除！\nclosed: 删除上报报表模板\n");
    EXPECT_EQ(Deletions(), (std::vector<std::string>{"25 drop", "24 drop", "22 drop"}));
    EXPECT_EQ(Codes(), "001 003 004 006");
}

TEST_F(DeleteTemplatesTest, NothingIsDeletedWithoutAYesOrACheckedRow) {
    // The match must start right after the dialog line, so nothing else may come before the
    // questions. The second click asks again without a new tick: a refusal leaves the check in
    // place.
    EXPECT_EQ(Run("DelModult", "tick 002\nanswer no\nclick cmdDel\nanswer 1\nclick cmdDel\nshow ZQGrid\n").find(
                  "question: 您真的要删除所选的上报报表模板吗？ -> no\n"
                  "question: 您真的要删除所选的上报报表模板吗？ -> 1\n"
                  "state: ZQGrid visible 7 rows, current row 3\n"),
              std::string("dialog: 删除上报报表模板\n").size());
    EXPECT_EQ(Run("DelModult", "click cmdDel\n"),
              "dialog: 删除上报报表模板\nmessage: 没有选中的上报模板!\nclosed: end of script\n");
    // Drops the rows but keeps the field names. With no template at all the click gives no
    // message, unlike the case above.
    groups->rows = MakeRows(groups->rows->FieldNames());
    EXPECT_EQ(Run("DelModult", "click cmdDel\n"), "dialog: 删除上报报表模板\nclosed: end of script\n");
    EXPECT_TRUE(Deletions().empty());
}

}  // namespace
}  // namespace torvane::testing
