// A store that an earlier program made keeps working once this one opens it: what it held is there for every
// company that could see it before.
#include <gtest/gtest.h>

#include "suite/objects/report_data.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/schema.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetSuiteProcess(); }
    void TearDown() override { testing::ResetSuiteProcess(); }
    testing::TempDir dir;
};

TEST_F(MigrationTest, TemplatesOfASharedCatalogueBelongToEveryCompanyAndKeepTheirIdsAndData) {
    const std::string path = dir.File("old.db");
    {
        // The store as the program with one catalogue for the whole store left it.
        auto old = Database::Open(path, Database::Mode::Create, kDefaultBusyTimeoutMs);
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

    auto store = OpenStore(path);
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
    EXPECT_GT(UpsertTemplate(*store, "02", {0, "Y01", "年报", 12, 0, false, {}}, testing::StoredContent("Y01")), 7);
}

}  // namespace
}  // namespace torvane::suite
