#include "suite/store/store_pool.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/automation/process_state.h"
#include "suite/store/postgres_database.h"
#include "suite/store/schema.h"
#include "suite/store/settings.h"
#include "suite/store/sqlite_database.h"
#include "suite/store/store_error.h"
#include "suite/store/store_location.h"

namespace torvane::suite {
namespace {

// Enough for the nesting of one call (a business object inside another) without keeping many files open.
constexpr size_t kIdlePerStore = 4;

void RequireAbsolute(const std::string& path) {
    if (path.empty() || !std::filesystem::path(path).is_absolute())
        RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("the store must be named by an absolute path, not \"{}\"", path));
}

enum class Opening { Existing, Create, Migrate, Bare };

std::unique_ptr<Database> Connect(const std::string& text, Opening opening) {
    const StoreLocation location = ParseStoreLocation(text);
    std::unique_ptr<Database> database;
    if (location.engine == Engine::Postgresql) {
        database = PostgresDatabase::Open(location, kDefaultBusyTimeoutMs);
    } else {
        RequireAbsolute(text);
        if (opening == Opening::Create || opening == Opening::Bare) {
            std::error_code unreadable;
            const bool exists = std::filesystem::exists(text, unreadable) || unreadable;
            if (opening == Opening::Create && exists) throw StoreError(StoreFault::kTaken, {text});
            if (text.find(';') != std::string::npos) throw StoreError(StoreFault::kBadPath, {text});
        }
        const bool create = opening == Opening::Create || opening == Opening::Bare;
        database = SqliteDatabase::Open(text, create ? SqliteDatabase::Mode::Create : SqliteDatabase::Mode::OpenExisting,
                                        kDefaultBusyTimeoutMs);
    }
    switch (opening) {
        case Opening::Existing:
            // An embedded store has one program at a time on one machine, which may as well migrate it.
            if (database->Kind() == Engine::Sqlite) MigrateSchema(*database);
            else if (database->SchemaVersion() == 0)
                throw StoreError(StoreFault::kMissing, {database->Location()});
            else RequireCurrentSchema(*database);
            break;
        case Opening::Create:
            if (database->HoldsTables())
                RaiseSuiteError(suite_errc::kBadInput,
                                fmt::format("the database {} holds tables already; a new store needs an empty one",
                                            database->Location()));
            MigrateSchema(*database);
            break;
        case Opening::Migrate:
            if (database->SchemaVersion() == 0)
                throw StoreError(StoreFault::kMissing, {database->Location()});
            break;
        case Opening::Bare: return database;
    }
    if (opening != Opening::Migrate) database->SetBusyTimeout(BusyTimeoutMs(*database));
    return database;
}

// A new connection, behind the pool's decorator when one is set.
std::unique_ptr<Database> Decorated(std::unique_ptr<Database> database) {
    auto& pool = StorePool();
    std::unique_lock lock(pool.mutex);
    const auto decorate = pool.decorate;
    lock.unlock();
    return decorate ? decorate(std::move(database)) : std::move(database);
}

}  // namespace

StoreLease::StoreLease(std::string location, std::unique_ptr<Database> database)
    : location_(std::move(location)), database_(std::move(database)) {}

StoreLease::~StoreLease() {
    if (!database_ || !database_->Healthy()) return;
    auto& pool = StorePool();
    std::lock_guard lock(pool.mutex);
    auto& idle = pool.idle[location_];
    if (idle.size() < kIdlePerStore) idle.push_back(std::move(database_));
}

StoreLease OpenStore(const std::string& location) {
    {
        auto& pool = StorePool();
        std::lock_guard lock(pool.mutex);
        if (auto it = pool.idle.find(location); it != pool.idle.end() && !it->second.empty()) {
            auto database = std::move(it->second.back());
            it->second.pop_back();
            database->StartLease();
            return StoreLease(location, std::move(database));
        }
    }
    return StoreLease(location, Decorated(Connect(location, Opening::Existing)));
}

StoreLease CreateStore(const std::string& location) {
    return StoreLease(location, Decorated(Connect(location, Opening::Create)));
}

StoreLease MigrateStore(const std::string& location, int32_t* previous) {
    // Connections of the pool may hold statements prepared on the old tables.
    ResetStorePool();
    auto database = Connect(location, Opening::Migrate);
    const int32_t before = MigrateSchema(*database);
    if (previous) *previous = before;
    database->SetBusyTimeout(BusyTimeoutMs(*database));
    return StoreLease(location, Decorated(std::move(database)));
}

StoreLease OpenBareDatabase(const std::string& location) {
    return StoreLease(location, Decorated(Connect(location, Opening::Bare)));
}

StorePoolState& StorePool() {
    static StorePoolState state;
    return state;
}

void ResetStorePool() {
    auto& pool = StorePool();
    std::lock_guard lock(pool.mutex);
    pool.idle.clear();
}

const ProcessState kStorePoolState(ResetStorePool);

}  // namespace torvane::suite
