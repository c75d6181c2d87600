// The period deletion dialog in a window, driven with QTest: Enter is its delete button and Esc its close
// button, a tick after a header sort deletes the report that the person ticked, and the day picker's days
// refresh the list, as in its scripted tests.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>

#include "qt_fixture.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::testing {
namespace {

using Names = std::vector<std::string>;

class PeriodDeletionWindowTest : public QtDialogTest {
protected:
    // The report ids whose data the session object was asked to delete, in order.
    static std::vector<int32_t> DeletedIds() {
        std::vector<int32_t> ids;
        for (const auto& call : CallsTo("CsRptContentSet", "GetDetail")) {
            const std::string filter = call.args.at(0).StringValue();
            const std::string key = "FRptGroupID=";
            ids.push_back(std::stoi(filter.substr(filter.find(key) + key.size())));
        }
        return ids;
    }
};

TEST_F(PeriodDeletionWindowTest, EnterDeletesTheTickedReportAfterASortAndEscCloses) {
    While([&](QDialog& window) {
        EXPECT_TRUE(Find<QPushButton>(window, "CmdDelete").isDefault());
        auto& table = Find<QTableView>(window, "ZQGrid");
        ClickHeader(table, 2);
        EXPECT_EQ(ShownRows(table), (Names{"[ ] Q08 利润表", "[ ] D09 现金日报", "[ ] M07 资产负债表"}));
        ClickCell(table, 4, 1);
        ui->answers.push_back(-1);
        Key(table, Qt::Key_Return);
        EXPECT_EQ(ShownRows(table), (Names{"[ ] Q08 利润表", "[ ] D09 现金日报"}));
        EXPECT_TRUE(window.isVisible());
        Key(table, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(Run("CsDelRpt"), Variant(true));
    EXPECT_EQ(DeletedIds(), (std::vector<int32_t>{7}));
    EXPECT_EQ(ui->Transcript(), "question: 您真的要删除所选上报报表的当期数据吗？ -> yes\n");
}

TEST_F(PeriodDeletionWindowTest, EachDayPickedRefreshesTheListForThatDay) {
    While([&](QDialog& window) {
        auto& day = Find<QDateEdit>(window, "DTP");
        const QDate shown = day.date();
        Key(day, Qt::Key_Up);
        EXPECT_EQ(day.date(), shown.addDays(1));
        const auto asked = CallsTo("CsRetrieve", "GetExistRpt");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().args.at(3), Variant(ui::FromQDate(shown.addDays(1))));
        Click(Find<QPushButton>(window, "cmdCancel"));
    });
    EXPECT_EQ(Run("CsDelRpt"), Variant(true));
    EXPECT_TRUE(DeletedIds().empty());
}

}  // namespace
}  // namespace torvane::testing
