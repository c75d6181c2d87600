// suite copy: a whole store into an empty one on the other engine and back, checked by counts and checksums;
// a target with data is refused, and an interrupted copy leaves the target as empty as it was.
#include "suite/store/store_copy.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/session_string.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"
#include "suite/store/faulty_database.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kRmb;

class StoreCopyTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        auto lease = OpenStore(store);
        for (int32_t period = 1; period <= 3; ++period)
            (void)SaveReport(*lease, {0, kMonthlyId, 1, "01", kRmb, 2024, period, Date::FromCivil(1900, 1, 1), false,
                                      testing::StoredContent(fmt::format("report {}", period))});
        admin::AddRelation(store, {"R01", "资产合计一致", "Q01", "利润表", "B7", "=", "M01", "资产负债表", "B6", 0.005});
        admin::SetItemData(store, {"01", "1001", "RMB", 0, 2024, 5, std::nullopt, 8000.0, std::nullopt, 12000.5, 60000.0});
    }
    void TearDown() override {
        ResetStorePool();
        for (const auto& name : extraDatabases) testing::PgCluster::Shared()->DropDatabase(name);
        SuiteTest::TearDown();
    }

    // An empty target on the engine given (a new file, or a new database of the run's cluster).
    std::string Target(Engine engine, const std::string& name) {
        if (engine == Engine::Sqlite) return dir.File(name + ".db");
        auto* cluster = testing::PgCluster::Shared();
        if (!cluster) return {};
        extraDatabases.push_back(cluster->CreateDatabase());
        return cluster->Location(extraDatabases.back());
    }
    Engine Other() const { return OnServer() ? Engine::Sqlite : Engine::Postgresql; }

    std::vector<std::string> extraDatabases;
};

int64_t Rows(const StoreCopy& copy, const std::string& table) {
    for (const auto& t : copy.tables)
        if (t.table == table) return t.rows;
    return -1;
}

TEST_P(StoreCopyTest, AStoreGoesToTheOtherEngineAndBackWithEveryRowAndWorkbook) {
    const std::string there = Target(Other(), "there"), back = Target(GetParam(), "back");
    if (there.empty() || back.empty()) GTEST_SKIP() << testing::PgCluster::Notice();
    const StoreCopy first = CopyStore(store, there);
    const StoreCopy second = CopyStore(there, back);
    ASSERT_EQ(first.tables.size(), second.tables.size());
    for (size_t t = 0; t < first.tables.size(); ++t) {
        EXPECT_EQ(first.tables[t].rows, second.tables[t].rows) << first.tables[t].table;
        EXPECT_EQ(first.tables[t].checksum, second.tables[t].checksum) << first.tables[t].table;
    }
    EXPECT_EQ(Rows(first, "report_data"), 3);
    EXPECT_EQ(Rows(first, "users"), 4);
    EXPECT_EQ(first.workbooks, 3 * 3 + 3);  // three templates in each of three catalogues, three reports
    EXPECT_EQ(first.workbookChecksum, second.workbookChecksum);

    // The copy is a store to work with: its users log in, its reports are found, its ids go on.
    const std::string props = Login(back, "keeper", "keeper-password", "CHS");
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    const auto record = info->GetDetail(props, " FRptGroupID=1 and FCompanyNum='01' and FCurrencyID=1 and FYear=2024 and FPeriod=2");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(testing::LabelOf(record->GetField("FRptContent")), "report 2");
    EXPECT_GT(admin::AddTemplate(back, {0, "N01", "新表", 1, 0, false, {}}, testing::StoredContent("n")), testing::kDailyId);
    // Sessions stay behind: the old session string opens nothing on the copy.
    const auto parsed = ParseSessionString(keeperProps);
    EXPECT_THROW((void)Session::Open(MakeSessionString({there, parsed->token, "CHS"})), ComError);
}

TEST_P(StoreCopyTest, ATargetWithDataOrASourceWithATableUnknownToTheCopyIsRefused) {
    const std::string target = Target(Other(), "target");
    if (target.empty()) GTEST_SKIP() << testing::PgCluster::Notice();
    admin::CreateSuiteStore(target);
    admin::SetSetting(target, setting::kKeyFile, dir.File("target.keys"));
    admin::AddCompany(target, "99", "已有数据");
    try {
        (void)CopyStore(store, target);
        ADD_FAILURE() << "copied into a store with data";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("holds data already"), std::string::npos) << error.Description();
    }
    auto lease = OpenStore(target);
    auto companies = lease->Prepare("SELECT count(*) FROM companies");
    ASSERT_TRUE(companies.Next());
    EXPECT_EQ(companies.Int(0), 1);

    OpenStore(store)->Execute("CREATE TABLE notes(FText TEXT)");
    try {
        (void)CopyStore(store, Target(Other(), "second"));
        ADD_FAILURE() << "copied a store with a table it does not know";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("notes"), std::string::npos) << error.Description();
    }
}

TEST_P(StoreCopyTest, AnInterruptedCopyLeavesTheTargetEmptyAndASecondAttemptCompletesIt) {
    const std::string target = Target(Other(), "target");
    if (target.empty()) GTEST_SKIP() << testing::PgCluster::Notice();
    admin::CreateSuiteStore(target);
    {
        // The last table refuses its rows, as a copy cut off near its end would leave it.
        FaultyConnections faulty(FaultPlan::AtStatement("INSERT INTO relations"));
        EXPECT_THROW((void)CopyStore(store, target), ComError);
    }
    {
        auto lease = OpenStore(target);
        for (const char* table : {"companies", "users", "templates", "report_data", "item_data"}) {
            auto rows = lease->Prepare(fmt::format("SELECT count(*) FROM {}", table));
            ASSERT_TRUE(rows.Next());
            EXPECT_EQ(rows.Int(0), 0) << table;
        }
    }
    const StoreCopy copy = CopyStore(store, target);
    EXPECT_EQ(Rows(copy, "relations"), 1);
    EXPECT_EQ(Rows(copy, "report_data"), 3);
}

TORVANE_ON_BOTH_ENGINES(StoreCopyTest);

}  // namespace
}  // namespace torvane::suite
