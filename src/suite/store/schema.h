// The store's tables and their migrations, the same versions on both engines. The schema version lives in
// PRAGMA user_version (SQLite) or the table torvane_schema (PostgreSQL). Opening an embedded store brings an
// older schema up to date in one transaction; a server store, which many programs of several versions share,
// is brought up to date by `torvane suite migrate` only. A store that a newer build has written is refused.
#pragma once

#include <cstdint>

namespace torvane::suite {

class Database;

inline constexpr int32_t kSchemaVersion = 7;

// Runs the migrations that the store lacks, in one transaction, up to the target version (an earlier one only
// for the tests of a migration, which build a store as an earlier program left it); returns the version it had
// before.
int32_t MigrateSchema(Database& database, int32_t targetVersion = kSchemaVersion);
// Refuses a store whose schema is not this program's, naming what to do.
void RequireCurrentSchema(Database& database);

}  // namespace torvane::suite
