// The submission of a report through the business objects, on both engines: every save is a revision in its
// history, a period that the parent accepted refuses the member's save and deletion until the parent reopens
// it, a template deleted with its data keeps what was accepted, and the history and the handed-in revisions
// stay as they happened, whoever asks the store to change them.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "platform/automation/component_registry.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/view_exchange.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/exchange.h"
#include "suite/objects/parent_review.h"
#include "suite/objects/submission_status.h"
#include "suite/objects/submissions.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/recording_ui.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kRmb;

const SubmissionKey kMay{"01", kMonthlyId, kRmb, 2024, 5, Date::FromCivil(1900, 1, 1)};

class SubmissionsTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        testing::HostLink()->choices.handIn.force = true;
    }

    Submission Of(const SubmissionKey& key) { return LoadSubmission(*OpenStore(store), key); }
    std::vector<Act> Acts(const SubmissionKey& key) {
        std::vector<Act> acts;
        for (const auto& event : Of(key).history) acts.push_back(event.act);
        return acts;
    }
    void Save(int32_t period, const std::string& label) {
        testing::SaveThroughSession(keeperProps, 2024, period, testing::StoredContent(label));
    }
    // The member hands in what it saved; the parent, in the same store, takes it.
    void HandInAndReceive() {
        auto csWin = std::make_shared<CsWinObject>();
        csWin->Login()->SetsDsn(keeperProps);
        auto exchange = CreateObject<ViewExchange>(progid::kViewExchange);
        exchange->SetoCsWin(csWin);
        ASSERT_EQ(exchange->MakeData("bb"), Variant(true)) << ui->messages.back();
        for (const auto& entry :
             std::filesystem::directory_iterator(OutgoingFolder(*OpenStore(store), ExchangePackage::Kind::Data))) {
            const auto imported = admin::ImportData(store, entry.path());
            ASSERT_EQ(imported.packagesTaken, 1) << imported.Text();
            std::filesystem::remove(entry.path());
        }
    }
    Decision Decide(Act act, const std::string& period = "2024-05") {
        return suite::Decide(chiefProps, {"01", "M01", "RMB", period}, act, act == Act::Returned ? "请核对" : "");
    }
    void DeleteMay() {
        CsWinObject csWin;
        csWin.Login()->SetsDsn(keeperProps);
        auto set = csWin.RptObjects()->RptContentSet();
        set->Delete(set->GetDetail("FCompanyNum='01' And FRptType=1 And FRptGroupID=1 And FCurrencyID=1 And FYear=2024 "
                                   "And FPeriod=5 And FDay='1900-01-01'"));
    }
    static int32_t CodeOf(const std::function<void()>& body) {
        try {
            body();
        } catch (const ComError& error) {
            return error.Number();
        }
        return 0;
    }

    testing::RecordingUiGuard ui;
};

TEST_P(SubmissionsTest, EverySaveIsTheNextRevisionAndTheAuditOfItCountsUntilTheNextSave) {
    Save(5, "first");
    Save(5, "second");
    EXPECT_EQ(Of(kMay).Revision(), 2);
    EXPECT_EQ(Of(kMay).AuditOfCurrentRevision(), std::nullopt);
    {
        auto lease = OpenStore(store);
        RecordAct(*lease, kMay, Act::AuditFailed, {"01", "keeper"}, 2);
    }
    EXPECT_EQ(Of(kMay).AuditOfCurrentRevision(), false);
    Save(5, "third");
    EXPECT_EQ(Of(kMay).AuditOfCurrentRevision(), std::nullopt);
    EXPECT_EQ(Acts(kMay), (std::vector{Act::Saved, Act::Saved, Act::AuditFailed, Act::Saved}));
    EXPECT_EQ(Of(kMay).history.back().by, "keeper");
}

TEST_P(SubmissionsTest, AnAcceptedPeriodRefusesSaveAndDeleteUntilTheParentReopensIt) {
    Save(5, "May");
    HandInAndReceive();
    EXPECT_EQ(Decide(Act::Accepted).revision, 1);
    // A member of the same store shares the history: nothing travels.
    EXPECT_TRUE(Decide(Act::Reopened).package.empty());
    (void)Decide(Act::Accepted);
    ASSERT_TRUE(Of(kMay).Locked());

    EXPECT_EQ(CodeOf([&] { Save(5, "changed"); }), suite_errc::kLocked);
    EXPECT_EQ(CodeOf([&] { DeleteMay(); }), suite_errc::kLocked);
    EXPECT_NE(ui->messages.back().find("已经锁定"), std::string::npos) << ui->messages.back();
    // Neither refusal left a trace, and another period is as free as ever.
    EXPECT_EQ(Of(kMay).Revision(), 1);
    EXPECT_EQ(CodeOf([&] { Save(6, "June"); }), 0);
    // The parent decides again only after reopening; a member never decides on its own report.
    EXPECT_EQ(CodeOf([&] { (void)Decide(Act::Returned); }), suite_errc::kLocked);
    EXPECT_EQ(CodeOf([&] { (void)suite::Decide(keeperProps, {"01", "M01", "RMB", "2024-05"}, Act::Reopened, ""); }),
              suite_errc::kOutOfScope);
    // Nor does a company further up on what a company below its member hands in to that member.
    admin::AddCompany(store, "011", "宁波办事处", "01");
    EXPECT_EQ(CodeOf([&] { (void)suite::Decide(chiefProps, {"011", "M01", "RMB", "2024-05"}, Act::Accepted, ""); }),
              suite_errc::kOutOfScope);

    (void)Decide(Act::Reopened);
    EXPECT_EQ(CodeOf([&] { Save(5, "changed"); }), 0);
    EXPECT_EQ(CodeOf([&] { DeleteMay(); }), 0);
    EXPECT_EQ(Acts(kMay), (std::vector{Act::Saved, Act::HandedIn, Act::Received, Act::Accepted, Act::Reopened,
                                       Act::Accepted, Act::Reopened, Act::Saved, Act::Deleted}));
}

TEST_P(SubmissionsTest, ATemplateDeletedWithItsDataKeepsThePeriodsThatWereAccepted) {
    Save(5, "May");
    HandInAndReceive();
    (void)Decide(Act::Accepted);
    Save(6, "June");
    auto update = CreateObject<RptGroupUpdate>(progid::kRptGroupUpdate);
    EXPECT_TRUE(update->DeleteForce(keeperProps, kMonthlyId, /*keepData=*/false));
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_NE(ui->messages.back().find("2024 年第 5 期"), std::string::npos) << ui->messages.back();

    const SubmissionKey june{"01", kMonthlyId, kRmb, 2024, 6, Date::FromCivil(1900, 1, 1)};
    EXPECT_EQ(Acts(june), (std::vector{Act::Saved, Act::Deleted}));
    for (const auto& [period, left] : {std::pair{5, 1}, {6, 0}}) {
        auto count = OpenStore(store)->Prepare(
            "SELECT count(*) FROM report_data WHERE FCompanyNum = '01' AND FRptGroupID = ?1 AND FPeriod = ?2");
        count.Bind(1, kMonthlyId).Bind(2, period);
        ASSERT_TRUE(count.Next());
        EXPECT_EQ(count.Int(0), left) << "period " << period;
    }
}

TEST_P(SubmissionsTest, TheHistoryAndTheRevisionsAreKeptAsTheyHappenedWhoeverAsks) {
    Save(5, "May");
    HandInAndReceive();
    // The administration works on the whole suite, as the owner of the tables; the history holds even so.
    auto lease = OpenStore(store);
    std::vector<std::string> changes{"UPDATE submission_events SET FBy = 'someone else'",
                                     "DELETE FROM submission_events",
                                     "UPDATE report_revisions SET FDigest = 'x'",
                                     "DELETE FROM report_revisions"};
    if (OnServer())
        for (const char* table : {"submission_events", "report_revisions"})
            changes.push_back(fmt::format("TRUNCATE {}", table));
    for (const std::string& sql : changes) {
        try {
            lease->Prepare(sql).Run();
            ADD_FAILURE() << sql << " went through";
        } catch (const ComError& error) {
            EXPECT_NE(error.Description().find("kept as it"), std::string::npos) << sql << ": " << error.Description();
        }
    }
    EXPECT_EQ(Acts(kMay), (std::vector{Act::Saved, Act::HandedIn, Act::Received}));
    EXPECT_EQ(KeptRevisions(*lease, kMay), std::vector<int32_t>{1});
    EXPECT_EQ(Of(kMay).history.front().by, "keeper");
}

TEST_P(SubmissionsTest, TheStatusOfAPeriodShowsWhatFallsDueWithItAndCountsTheReportingRate) {
    const auto columns = [&](const std::string& period, const std::vector<std::string>& templates = {}) {
        std::string numbers;
        for (const auto& column : LoadStatus(chiefProps, period, templates).columns)
            numbers += column.info.number + " " + column.periodLabel + ";";
        return numbers;
    };
    EXPECT_EQ(columns("2024-05"), "M01 2024-05;");
    EXPECT_EQ(columns("2024-06"), "M01 2024-06;Q01 2024-Q2;");
    EXPECT_EQ(columns("2024-Q2"), "M01 2024-06;Q01 2024-Q2;");
    EXPECT_EQ(columns("2024-05-17"), "D01 2024-05-17;M01 2024-05;");
    EXPECT_EQ(columns("2024-05", {"Q01"}), "Q01 2024-Q2;");

    // Due on the 10th after the month: the member's hand-in today is late, the sibling's nothing too.
    admin::SetSetting(store, "Deadline.M01", "10");
    Save(5, "May");
    HandInAndReceive();
    (void)Decide(Act::Returned);
    const StatusMatrix matrix = LoadStatus(chiefProps, "2024-05", {});
    ASSERT_EQ(matrix.rows.size(), 2u);
    EXPECT_EQ(matrix.rows[0].company.number, "01");
    EXPECT_EQ(matrix.columns[0].deadline, Date::FromCivil(2024, 6, 10));
    EXPECT_TRUE(matrix.rows[0].cells[0].late);
    EXPECT_TRUE(matrix.rows[1].cells[0].late);
    EXPECT_EQ(matrix.rows[0].cells[0].entries.at(0).submission.Current()->act, Act::Returned);
    const StatusCounts& n = matrix.counts;
    EXPECT_EQ(std::vector({n.expected, n.handedIn, n.onTime, n.accepted, n.returned}), std::vector({2, 1, 0, 0, 1}));
    // The member sees its own row only.
    EXPECT_EQ(LoadStatus(keeperProps, "2024-05", {}).rows.size(), 1u);
}

TORVANE_ON_BOTH_ENGINES(SubmissionsTest);

}  // namespace
}  // namespace torvane::suite
