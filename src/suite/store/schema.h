// The store's tables and their migrations. The schema version lives in PRAGMA user_version; opening a store
// brings an older schema up to date in one transaction and refuses a store that a newer build has written.
#pragma once

#include <cstdint>

namespace torvane::suite {

class Database;

inline constexpr int32_t kSchemaVersion = 2;

// Runs the migrations that the store lacks.
void MigrateSchema(Database& database);

}  // namespace torvane::suite
