// A store that an earlier program made keeps working once this one opens it: what it held is there for every
// company that could see it before.
#include <gtest/gtest.h>

#include "suite/objects/report_data.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/schema.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

class MigrationTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        testing::ResetSuiteProcess();
        if (GetParam() == Engine::Sqlite) {
            path = dir.File("old.db");
            return;
        }
        testing::PgCluster* cluster = testing::PgCluster::Shared();
        if (!cluster) GTEST_SKIP() << testing::PgCluster::Notice();
        database = cluster->CreateDatabase();
        path = cluster->Location(database);
    }
    void TearDown() override {
        testing::ResetSuiteProcess();
        if (!database.empty()) testing::PgCluster::Shared()->DropDatabase(database);
    }
    testing::TempDir dir;
    std::string path;
    std::string database;
};

TEST_P(MigrationTest, TemplatesOfASharedCatalogueBelongToEveryCompanyAndKeepTheirIdsAndData) {
    {
        // The store as the program with one catalogue for the whole store left it.
        StoreLease old = OpenBareDatabase(path);
        MigrateSchema(*old, 2);
        const Bytes m01 = testing::StoredContent("M01 as it was");
        old->Execute(
            "INSERT INTO companies VALUES('00', '总部', NULL), ('01', '华东', '00'), ('02', '华南', '00');"
            "INSERT INTO currencies VALUES(1, 'RMB', '人民币');"
            "INSERT INTO templates VALUES(7, 'M01', '资产负债表', 1, 0, 0, '2024-05-01');"
            "INSERT INTO deleted_templates VALUES(5, 'Q01', '利润表', 3, 0, '2024-04-01');");
        old->Prepare("INSERT INTO template_content VALUES(7, 1, ?1)").Bind(1, m01).Run();
        for (const char* company : {"01", "02"})
            for (int32_t id : {7, 5})
                old->Prepare("INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, "
                             "FDay, FSaved, FRptContent) VALUES(?1, 1, ?2, 1, 2024, 4, '1900-01-01', '2024-05-01', ?3)")
                    .Bind(1, id)
                    .Bind(2, company)
                    .Bind(3, testing::StoredContent(std::string("data of ") + company))
                    .Run();
    }

    ResetStorePool();
    int32_t previous = 0;
    auto store = MigrateStore(path, &previous);
    EXPECT_EQ(previous, 2);
    EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
    for (const char* company : {"00", "01", "02"}) {
        const auto m01 = FindTemplate(*store, company, 7);
        ASSERT_TRUE(m01) << company;
        EXPECT_EQ(m01->name, "资产负债表");
        EXPECT_EQ(m01->cycle, 1);
        const auto content = FindTemplateContent(*store, company, ParseFilter(" FRptGroupID=7", TemplateContentFilterTable()));
        ASSERT_TRUE(content) << company;
        EXPECT_EQ(testing::LabelOf(Variant(content->content)), "M01 as it was");
        EXPECT_EQ(ListDeletedTemplates(*store, company)->RecordCount(), 1) << company;
    }
    for (const char* company : {"01", "02"})
        for (int32_t id : {7, 5}) {
            const auto report = FindReportOfPeriod(*store, id, 1, company, 2024, 4, Date());
            ASSERT_TRUE(report) << company;
            EXPECT_EQ(testing::LabelOf(Variant(report->content)), std::string("data of ") + company);
        }
    // The number keeps its id; a new number gets one of its own.
    EXPECT_EQ(UpsertTemplate(*store, "02", {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("new")), 7);
    EXPECT_NE(UpsertTemplate(*store, "02", {0, "Y01", "年报", 12, 0, false, {}}, testing::StoredContent("Y01")), 7);
}

TORVANE_ON_BOTH_ENGINES(MigrationTest);

}  // namespace
}  // namespace torvane::suite
