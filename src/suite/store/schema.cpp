#include "suite/store/schema.h"

#include <fmt/format.h>

#include "suite/store/database.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// Migration n takes a store from version n - 1 to n. Add new ones at the end; never change one that shipped.
constexpr const char* kMigrations[] = {
    // 1: the first schema.
    R"sql(
    CREATE TABLE settings(
        FKey TEXT PRIMARY KEY COLLATE NOCASE,
        FValue TEXT NOT NULL);
    CREATE TABLE companies(
        FNumber TEXT PRIMARY KEY,
        FName TEXT NOT NULL,
        FParentNum TEXT REFERENCES companies(FNumber));
    CREATE TABLE users(
        FUserID INTEGER PRIMARY KEY,
        FName TEXT NOT NULL UNIQUE COLLATE NOCASE,
        FPasswordHash TEXT NOT NULL,
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber));
    CREATE TABLE user_rights(
        FUserID INTEGER NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FRightCode INTEGER NOT NULL,
        PRIMARY KEY(FUserID, FRightCode)) WITHOUT ROWID;
    CREATE TABLE sessions(
        FTokenHash BLOB PRIMARY KEY,
        FUserID INTEGER NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FLanguage TEXT NOT NULL,
        FCreated INTEGER NOT NULL,
        FExpires INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE currencies(
        FCurrencyID INTEGER PRIMARY KEY,
        FNumber TEXT NOT NULL UNIQUE,
        FName TEXT NOT NULL);
    CREATE TABLE templates(
        FRptGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
        FRptGroupNum TEXT NOT NULL UNIQUE COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL DEFAULT 0,
        FIsModule INTEGER NOT NULL DEFAULT 0,
        FUptDate TEXT NOT NULL);
    CREATE TABLE template_content(
        FRptGroupID INTEGER PRIMARY KEY REFERENCES templates(FRptGroupID) ON DELETE CASCADE,
        FRptType INTEGER NOT NULL,
        FRptContent BLOB NOT NULL);
    CREATE TABLE deleted_templates(
        FRptGroupID INTEGER PRIMARY KEY,
        FRptGroupNum TEXT NOT NULL COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL,
        FDeleted TEXT NOT NULL);
    CREATE TABLE report_data(
        FRptID INTEGER PRIMARY KEY,
        FRptGroupID INTEGER NOT NULL,
        FRptType INTEGER NOT NULL,
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FCurrencyID INTEGER NOT NULL REFERENCES currencies(FCurrencyID),
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FIsChecked INTEGER NOT NULL DEFAULT 0,
        FSaved TEXT NOT NULL,
        FRptContent BLOB NOT NULL);
    CREATE UNIQUE INDEX report_data_key
        ON report_data(FRptGroupID, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay);
    CREATE INDEX report_data_period ON report_data(FCompanyNum, FCurrencyID, FYear, FPeriod);
    CREATE TABLE profile(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FKey TEXT NOT NULL COLLATE NOCASE,
        FValue TEXT NOT NULL,
        PRIMARY KEY(FCompanyNum, FKey)) WITHOUT ROWID;
    CREATE TABLE item_data(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FItemNum TEXT NOT NULL,
        FCurrencyNum TEXT NOT NULL,
        FDataClass INTEGER NOT NULL,
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FYearBeginAmount REAL,
        FYearBeginAccuAmount REAL,
        FAmount REAL,
        FAccuAmount REAL,
        PRIMARY KEY(FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay)) WITHOUT ROWID;
    CREATE TABLE relations(
        FRelationID INTEGER PRIMARY KEY,
        FNumber TEXT NOT NULL UNIQUE,
        FName TEXT NOT NULL,
        FLeftRptNum TEXT NOT NULL COLLATE NOCASE,
        FLeftSheet TEXT NOT NULL,
        FLeftCell TEXT NOT NULL,
        FOperator TEXT NOT NULL CHECK (FOperator IN ('=', '<>', '<', '>', '<=', '>=')),
        FRightRptNum TEXT NOT NULL COLLATE NOCASE,
        FRightSheet TEXT NOT NULL,
        FRightCell TEXT NOT NULL,
        FTolerance REAL NOT NULL DEFAULT 0);
    )sql",
    // 2: the language a user logs in with when the login names none; empty for the suite's default.
    R"sql(
    ALTER TABLE users ADD COLUMN FLanguage TEXT NOT NULL DEFAULT '';
    )sql",
};

constexpr int32_t kMigrationCount = static_cast<int32_t>(std::size(kMigrations));
static_assert(kMigrationCount == kSchemaVersion);

}  // namespace

void MigrateSchema(Database& database) {
    if (database.SchemaVersion() == kSchemaVersion) return;
    database.Transaction([&] {
        // Read again under the write lock: another process may have migrated in the meantime.
        const int32_t version = database.SchemaVersion();
        if (version > kSchemaVersion)
            RaiseSuiteError(suite_errc::kStoreFailed,
                            fmt::format("store {} has schema version {}, newer than this program's {}",
                                        database.Path(), version, kSchemaVersion));
        for (int32_t next = version + 1; next <= kSchemaVersion; ++next) database.Execute(kMigrations[next - 1]);
        database.Execute(fmt::format("PRAGMA user_version={}", kSchemaVersion));
    });
}

}  // namespace torvane::suite
