#include "suite/store/store_location.h"

#include <gtest/gtest.h>

#include "suite/calls/traced_call.h"
#include "suite/store/postgres_database.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

TEST(StoreLocationTest, APathIsTheFileAndAServerLocationIsShownWithoutWhatIsNotNeeded) {
    struct Case {
        const char* text;
        Engine engine;
        const char* shown;
    };
    const Case cases[] = {
        {"/srv/torvane/suite.db", Engine::Sqlite, "/srv/torvane/suite.db"},
        {"service.db", Engine::Sqlite, "service.db"},
        {"postgresql://torvane@db.example.com:5433/group?sslmode=verify-full", Engine::Postgresql,
         "postgresql://torvane@db.example.com:5433/group"},
        {"postgres://db.example.com/group", Engine::Postgresql, "postgresql://db.example.com/group"},
        {"postgresql:///group?host=/var/run/postgresql&user=torvane", Engine::Postgresql,
         "postgresql://torvane@/group?host=/var/run/postgresql"},
        {"service=torvane", Engine::Postgresql, "service=torvane"},
        {"host=db.example.com port=5433 dbname=group user=torvane", Engine::Postgresql,
         "postgresql://torvane@db.example.com:5433/group"},
        {"dbname = group", Engine::Postgresql, "postgresql:///group"},
        {"hosts=1.db", Engine::Sqlite, "hosts=1.db"},
    };
    for (const auto& c : cases) {
        const StoreLocation location = ParseStoreLocation(c.text);
        EXPECT_EQ(location.engine, c.engine) << c.text;
        EXPECT_EQ(location.shown, c.shown) << c.text;
        EXPECT_EQ(location.text, c.text);
    }
}

TEST(StoreLocationTest, APasswordInTheLocationIsRefusedWithoutRepeatingIt) {
    for (const char* text : {"postgresql://torvane:Geheim-42@db.example.com/group",
                             "postgresql://db.example.com/group?password=Geheim-42",
                             "postgresql://db.example.com/group?sslpassword=Geheim-42",
                             "host=db.example.com dbname=group password=Geheim-42",
                             "host=db.example.com password='Geheim-42",
                             "host=db.example.com password=x Geheim-42",
                             "host=db.example.com password=Geheim-42;"}) {
        try {
            (void)ParseStoreLocation(text);
            ADD_FAILURE() << text << " was taken";
        } catch (const ComError& error) {
            EXPECT_EQ(error.Number(), suite_errc::kBadInput);
            EXPECT_EQ(error.Description().find("Geheim-42"), std::string::npos) << error.Description();
            EXPECT_EQ(TranslatedError(error).Description().find("Geheim-42"), std::string::npos);
        }
    }
}

TEST(StoreLocationTest, MalformedServerLocationsAreRefused) {
    for (const char* text : {"service=", "service=two words", "service=a;b", "postgresql://db/group;Session=x",
                             "postgresql://db:notaport:1/group?bogus=1", "host=db dbname"}) {
        try {
            (void)ParseStoreLocation(text);
            ADD_FAILURE() << text << " was taken";
        } catch (const ComError& error) {
            EXPECT_EQ(error.Number(), suite_errc::kBadInput) << text;
        }
    }
}

TEST(StoreLocationTest, TheServerGetsItsOwnParameterMarkersAndNoSqlitePlannerHints) {
    struct Case {
        const char* sql;
        const char* server;
        int params;
    };
    const Case cases[] = {
        {"SELECT 1 FROM t WHERE a = ?1 AND b = ?12", "SELECT 1 FROM t WHERE a = $1 AND b = $12", 12},
        {"SELECT '?1', \"?2\" FROM t WHERE c = ?2", "SELECT '?1', \"?2\" FROM t WHERE c = $2", 2},
        {"SELECT 'it''s ?3' FROM t", "SELECT 'it''s ?3' FROM t", 0},
        {"SELECT x FROM report_data INDEXED BY report_data_key WHERE y = ?1", "SELECT x FROM report_data  WHERE y = $1", 1},
        {"SELECT reindexed FROM t", "SELECT reindexed FROM t", 0},
    };
    for (const auto& c : cases) {
        int params = -1;
        EXPECT_EQ(PostgresSql(c.sql, params), c.server);
        EXPECT_EQ(params, c.params) << c.sql;
    }
    int params = 0;
    EXPECT_THROW((void)PostgresSql("SELECT ? FROM t", params), ComError);
}

}  // namespace
}  // namespace torvane::suite
