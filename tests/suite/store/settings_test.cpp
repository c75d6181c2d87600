// The store's settings: folders beside the store unless set, numbers checked, unknown names refused.
#include "suite/store/settings.h"

#include <gtest/gtest.h>

#include "suite/admin/suite_admin.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetSuiteProcess();
        store = dir.File("suite.db");
        admin::CreateSuiteStore(store);
    }
    void TearDown() override { testing::ResetSuiteProcess(); }
    testing::TempDir dir;
    std::string store;
};

TEST_F(SettingsTest, DirectoriesLieBesideTheStoreUnlessSetElsewhere) {
    EXPECT_EQ(InboxDirectory(*OpenStore(store)), dir.Path() / "inbox");
    admin::SetSetting(store, setting::kInboxDirectory, "exchange/in");
    admin::SetSetting(store, setting::kOutboxDirectory, "/srv/out");
    EXPECT_EQ(InboxDirectory(*OpenStore(store)), dir.Path() / "exchange/in");
    EXPECT_EQ(OutboxDirectory(*OpenStore(store)), std::filesystem::path("/srv/out"));
}

TEST_F(SettingsTest, NumbersAreCheckedWhenSetAndUnknownNamesRefused) {
    EXPECT_EQ(SessionLifetimeMinutes(*OpenStore(store)), kDefaultSessionLifetimeMinutes);
    admin::SetSetting(store, setting::kSessionLifetimeMinutes, "30");
    EXPECT_EQ(SessionLifetimeMinutes(*OpenStore(store)), 30);
    for (const char* bad : {"", "-5", "0", "ten", "30 minutes"})
        EXPECT_THROW(admin::SetSetting(store, setting::kBusyTimeoutMs, bad), ComError) << bad;
    EXPECT_THROW(admin::SetSetting(store, "InboxDirectry", "x"), ComError);
}

}  // namespace
}  // namespace torvane::suite
