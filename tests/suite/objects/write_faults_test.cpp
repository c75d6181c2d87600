// The writes of the main flows with each step of the store failing in turn, as a disk that fills up at that
// step would: whichever step fails, the store and the exchange folders are as they were before the write, the
// person is told in their own language, and the same write done again goes through.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/view_exchange.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/session_string.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/parent_review.h"
#include "suite/objects/submissions.h"
#include "suite/store/faulty_database.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/recording_ui.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToldDiskFull = "The disk is full, so ";

// A row as one line: the line breaks in its stored workbooks escaped.
std::string Printable(const std::string& row) {
    std::string line;
    line.reserve(row.size());
    for (const char c : row) c == '\n' ? line += "\\n" : line += c;
    return line;
}

// The lines of one text that the other lacks, each cut short: what a failed write changed.
std::string Changed(const std::string& before, const std::string& after) {
    const auto lines = [](const std::string& text) {
        std::vector<std::string> found;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            found.push_back(text.substr(at, std::min<size_t>(end - at, 100)));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto was = lines(before), is = lines(after);
    std::vector<std::string> gone, come;
    std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(gone));
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(come));
    std::string text;
    for (const auto& line : gone) text += "\n- " + line;
    for (const auto& line : come) text += "\n+ " + line;
    return text;
}

class WriteFaultsTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        // The person reads English, which the store's error must reach in.
        keeper = InEnglish(keeperProps);
        chief = InEnglish(chiefProps);
        Publish(keeper);
        csWin = std::make_shared<CsWinObject>();
        csWin->Login()->SetsDsn(keeper);
        exchange = CreateObject<ViewExchange>(progid::kViewExchange);
        exchange->SetoCsWin(csWin);
    }

    std::string InEnglish(const std::string& props) {
        auto session = *ParseSessionString(props);
        session.language = "EN";
        return MakeSessionString(session);
    }

    // Everything that a write may change: every row of every table, and every file beside the store (the
    // exchange folders, with a package's hidden name while it is written).
    std::string Contents() {
        auto lease = OpenStore(store);
        if (dumps.empty()) dumps = TableDumps(*lease);
        std::string text;
        for (const auto& [table, select] : dumps) {
            std::vector<std::string> rows;
            auto query = lease->Prepare(select);
            while (query.Next()) rows.push_back(Printable(query.Text(0)));
            std::sort(rows.begin(), rows.end());
            text += fmt::format("{}:\n  {}\n", table, fmt::join(rows, "\n  "));
        }
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("suite.", 0) != 0)
                files.push_back(
                    fmt::format("{} {}", fs::relative(entry.path(), dir.Path()).string(), entry.file_size()));
        std::sort(files.begin(), files.end());
        return text + fmt::format("files:\n  {}\n", fmt::join(files, "\n  "));
    }

    // For each table of the store, the statement that gives each of its rows as one text.
    std::vector<std::pair<std::string, std::string>> TableDumps(Database& database) {
        std::vector<std::string> tables;
        {
            auto query = database.Prepare(OnServer() ? "SELECT table_name FROM information_schema.tables WHERE "
                                                       "table_schema = current_schema() AND table_type = 'BASE TABLE'"
                                                     : "SELECT name FROM sqlite_master WHERE type = 'table'");
            while (query.Next()) tables.push_back(query.Text(0));
        }
        std::sort(tables.begin(), tables.end());
        std::vector<std::pair<std::string, std::string>> dumps;
        for (const std::string& table : tables) {
            std::vector<std::string> columns;
            auto query = database.Prepare(OnServer() ? "SELECT column_name FROM information_schema.columns WHERE "
                                                       "table_schema = current_schema() AND table_name = ?1"
                                                     : "SELECT name FROM pragma_table_info(?1)");
            query.Bind(1, table);
            while (query.Next()) columns.push_back("coalesce(CAST(" + query.Text(0) + " AS TEXT), '-')");
            dumps.emplace_back(table, fmt::format("SELECT {} FROM {}", fmt::join(columns, " || '|' || "), table));
        }
        return dumps;
    }

    // One write of a flow: what makes it possible again (done without faults), and the write itself, which
    // gives what the person was told of a failure, or nothing when it went through.
    struct Flow {
        const char* name;
        std::function<void()> prepare;
        std::function<std::string()> write;
    };

    void Sweep(const Flow& flow) {
        SCOPED_TRACE(flow.name);
        for (int step = 1;; ++step) {
            flow.prepare();
            if (HasFatalFailure()) return;
            ASSERT_LT(step, 200) << "a write of that many steps never went through";
            const std::string before = Contents();
            const auto plan = FaultPlan::AtStep(step);
            FaultyConnections faulty(plan);
            const std::string told = flow.write();
            plan->Disarm();
            if (!plan->Fired()) {
                // Past the write's last step: it went through whole, and was worth sweeping.
                EXPECT_EQ(told, "");
                EXPECT_NE(Contents(), before);
                EXPECT_GT(step, 3);
                return;
            }
            const std::string where = fmt::format("step {} ({}): ", step, plan->FailedSql());
            EXPECT_NE(told.find(kToldDiskFull), std::string::npos) << where << told;
            EXPECT_EQ(Changed(before, Contents()), "") << where;
            EXPECT_EQ(flow.write(), "") << where << "the write again";
        }
    }

    static std::string Told(const std::function<void()>& write) {
        try {
            write();
            return {};
        } catch (const ComError& error) {
            // The business objects tell the person in their language; the administration's errors are put
            // into it by the host, as here.
            return TranslatedError(error).Description();
        }
    }
    // The message of a method of the exchange that answers false after telling the person why.
    std::string ToldByExchange(const std::function<Variant()>& method) {
        return Told([&] {
            if (method() != Variant(true)) throw ComError(0, ui->messages.empty() ? "false" : ui->messages.back());
        });
    }

    void Save(int32_t period, const std::string& label) {
        testing::SaveThroughSession(keeper, 2008, period, testing::StoredContent(label));
    }
    static SubmissionKey Key(int32_t period) {
        return {"01", testing::kMonthlyId, testing::kRmb, 2008, period, Date::FromCivil(1900, 1, 1)};
    }
    // A save of the period whose revision passed its audit, as a hand-in takes it.
    void SaveAudited(int32_t period, const std::string& label) {
        Save(period, label);
        auto lease = OpenStore(store);
        RecordAct(*lease, Key(period), Act::Audited, {"01", "keeper"}, LoadSubmission(*lease, Key(period)).Revision());
    }
    // The packages in the member's outbox of data packages.
    std::vector<fs::path> Outbox() {
        std::vector<fs::path> found;
        const fs::path outbox = OutgoingFolder(*OpenStore(store), ExchangePackage::Kind::Data);
        if (fs::exists(outbox))
            for (const auto& entry : fs::directory_iterator(outbox))
                if (entry.path().extension() == ".tvpkg") found.push_back(entry.path());
        return found;
    }
    // Hands in what is new; gives the package that it wrote.
    fs::path HandIn() {
        const auto before = Outbox();
        EXPECT_EQ(exchange->MakeData("bb"), Variant(true)) << ui->messages.back();
        for (const auto& path : Outbox())
            if (std::find(before.begin(), before.end(), path) == before.end()) return path;
        ADD_FAILURE() << "the hand-in wrote no package";
        return {};
    }

    testing::RecordingUiGuard ui;
    std::string keeper, chief;
    std::vector<std::pair<std::string, std::string>> dumps;
    std::shared_ptr<CsWinObject> csWin;
    std::shared_ptr<ViewExchange> exchange;
};

TEST_P(WriteFaultsTest, AWriteThatFailsAtAnyStepLeavesEverythingAsItWasAndSucceedsWhenDoneAgain) {
    int saves = 0, templates = 0;
    Sweep({"a save", [] {}, [&] { return Told([&] { Save(1, fmt::format("save {}", ++saves)); }); }});
    Sweep({"a hand-in", [&] { SaveAudited(2, fmt::format("hand-in {}", ++saves)); },
           [&] { return ToldByExchange([&] { return exchange->MakeData("bb"); }); }});
    fs::path package;
    Sweep({"the parent's import",
           [&] {
               SaveAudited(3, fmt::format("import {}", ++saves));
               // The package waits in the parent's inbox, where it stays when its import fails.
               const fs::path handedIn = HandIn();
               const fs::path inbox = IncomingFolder(*OpenStore(store), ExchangePackage::Kind::Data);
               fs::create_directories(inbox);
               package = inbox / handedIn.filename();
               fs::rename(handedIn, package);
           },
           [&] {
               return Told([&] {
                   const auto outcome = admin::ImportData(store, package);
                   if (!outcome.refusals.empty()) throw ComError(0, outcome.Text());
               });
           }});
    // Each acceptance is taken back before the next, by the parent's reopening.
    Sweep({"the parent's acceptance",
           [&] {
               auto lease = OpenStore(store);
               if (LoadSubmission(*lease, Key(4)).Locked()) {
                   (void)Decide(chief, {"01", "M01", "RMB", "2008-04"}, Act::Reopened, "");
                   return;
               }
               SaveAudited(4, "accept");
               (void)admin::ImportData(store, HandIn());
           },
           [&] { return Told([&] {
                     (void)Decide(chief, {"01", "M01", "RMB", "2008-04"}, Act::Accepted, "");
                 }); }});
    Sweep({"a deletion of a period's data", [&] { Save(6, fmt::format("delete {}", ++saves)); },
           [&] {
               return Told([&] {
                   auto set = csWin->RptObjects()->RptContentSet();
                   set->Delete(set->GetDetail(
                       "FRptGroupID=1 and FCompanyNum='01' and FCurrencyID=1 and FYear=2008 and FPeriod=6"));
               });
           }});
    Sweep({"a template added", [] {},
           [&] {
               return Told([&] {
                   (void)admin::AddTemplate(store, {0, fmt::format("N{:02}", ++templates), "新报表", 1, 0, false, {}},
                                            testing::StoredContent("new"), {"01"});
               });
           }});
    Sweep({"the templates received from the parent",
           [&] {
               const std::string number = fmt::format("P{:02}", ++templates);
               (void)admin::AddTemplate(store, {0, number, "上级报表", 1, 0, false, {}},
                                        testing::StoredContent("from the parent"), {"00"});
               (void)admin::SendTemplates(store, "00", "01", {number});
           },
           [&] { return ToldByExchange([&] { return exchange->ReceiveModel("bb"); }); }});
    int32_t doomed = 0;
    Sweep({"a template deleted with its data",
           [&] {
               doomed = admin::AddTemplate(store, {0, fmt::format("D{:02}", ++templates), "待删报表", 1, 0, false, {}},
                                           testing::StoredContent("to delete"), {"01"});
               auto record = csWin->RptObjects()->RptContentSet()->CreateNew();
               record->SetRptGroupID(doomed);
               record->SetRptType(1);
               record->SetCurrencyID(testing::kRmb);
               record->SetCompanyNum("01");
               record->SetYear(2008);
               record->SetPeriod(7);
               record->SetDay(Date::FromCivil(1900, 1, 1));
               record->SetRptContent(Variant(testing::StoredContent("its data")));
               record->SetIsChecked(false);
               record->Save();
           },
           [&] {
               return Told([&] {
                   if (!CreateObject<RptGroupUpdate>(progid::kRptGroupUpdate)->DeleteForce(keeper, doomed, false))
                       throw ComError(0, "not deleted");
               });
           }});
}

TORVANE_ON_BOTH_ENGINES(WriteFaultsTest);

}  // namespace
}  // namespace torvane::suite
