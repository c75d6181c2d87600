// The store's faults: raised as codes with their arguments, put into words of the process's language where
// the business objects turn failures into ComErrors.
#include <gtest/gtest.h>

#include <string>

#include "suite/calls/property_store.h"
#include "suite/calls/traced_call.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

class StoreErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetSuiteProcess(); }
    void TearDown() override { testing::ResetSuiteProcess(); }
    testing::TempDir dir;
};

TEST_F(StoreErrorsTest, AMissingStoreIsACodeWithItsPath) {
    const std::string path = dir.File("elsewhere.db");
    try {
        (void)OpenStore(path);
        ADD_FAILURE() << "a missing store was opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Fault(), StoreFault::kMissing);
        EXPECT_EQ(error.Arguments(), std::vector<std::string>{path});
        EXPECT_EQ(error.Number(), suite_errc::kStoreFailed);
    }
}

TEST_F(StoreErrorsTest, TheBusinessObjectsTellThemInTheProcesssLanguage) {
    const struct {
        const char* language;
        StoreError error;
        std::string text;
    } cases[] = {
        {"CHS", StoreError(StoreFault::kMissing, {"/x/a.db"}), "找不到数据存储：/x/a.db"},
        {"EN", StoreError(StoreFault::kMissing, {"/x/a.db"}), "There is no store at /x/a.db"},
        {"EN", StoreError(StoreFault::kBusy), "The store is busy; please try again in a moment."},
        {"EN", StoreError(StoreFault::kTaken, {"/x/a.db"}), "There is a file at /x/a.db already; a new store needs a free name."},
        {"CHS", StoreError(StoreFault::kBadSetting, {"BusyTimeoutMs", "-1"}), "设置 BusyTimeoutMs 须为正整数，而不是“-1”。"},
        {"EN", StoreError(StoreFault::kNoAnswer, {"postgresql://clerk@db/torvane", "31"}),
         "The store server postgresql://clerk@db/torvane gave no answer within 31 seconds, and the connection was given "
         "up: try again later, or ask the administrator to look at the server."},
    };
    for (const auto& c : cases) {
        PublishProcessProperty(kLanguageProperty, std::string(c.language));
        try {
            AsComError([&] { throw c.error; });
            ADD_FAILURE() << "nothing was raised";
        } catch (const StoreError&) {
            ADD_FAILURE() << "the code reached the caller untranslated";
        } catch (const ComError& error) {
            EXPECT_EQ(error.Description(), c.text);
            EXPECT_EQ(error.Number(), c.error.Number());
        }
    }
    // Errors that are no store fault keep their words.
    const ComError other(5, "as it was");
    EXPECT_EQ(TranslatedError(other).Description(), "as it was");
}

// A change that the schema does not allow is the store's refusal in its own words; the engine's words stay in
// the diagnostic.
TEST_F(StoreErrorsTest, AChangeTheSchemaRefusesIsNoRawDatabaseText) {
    const std::string path = dir.File("store.db");
    { [[maybe_unused]] StoreLease created = CreateStore(path); }
    StoreLease store = OpenStore(path);
    store->Prepare("INSERT INTO companies(FNumber, FName) VALUES('01', 'a')").Run();
    try {
        store->Prepare("INSERT INTO companies(FNumber, FName) VALUES('01', 'b')").Run();
        ADD_FAILURE() << "a second company 01 was stored";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Fault(), StoreFault::kRefused);
        EXPECT_EQ(error.Number(), suite_errc::kBadInput);
        PublishProcessProperty(kLanguageProperty, std::string("EN"));
        const std::string told = TranslatedError(error).Description();
        EXPECT_EQ(told, "The store store.db refused the change: it does not fit the data stored.");
        EXPECT_EQ(told.find("constraint"), std::string::npos);
    }
}

}  // namespace
}  // namespace torvane::suite
