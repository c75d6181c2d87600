#include "suite/store/store_pool.h"

#include <filesystem>

#include <fmt/format.h>

#include "suite/store/schema.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// Enough for the nesting of one call (a business object inside another) without keeping many files open.
constexpr size_t kIdlePerStore = 4;

void RequireAbsolute(const std::string& path) {
    if (path.empty() || !std::filesystem::path(path).is_absolute())
        RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("the store must be named by an absolute path, not \"{}\"", path));
}

std::unique_ptr<Database> Prepared(std::unique_ptr<Database> database) {
    MigrateSchema(*database);
    database->SetBusyTimeout(BusyTimeoutMs(*database));
    return database;
}

}  // namespace

StoreLease::StoreLease(std::string path, std::unique_ptr<Database> database)
    : path_(std::move(path)), database_(std::move(database)) {}

StoreLease::~StoreLease() {
    if (!database_) return;
    auto& pool = StorePool();
    std::lock_guard lock(pool.mutex);
    auto& idle = pool.idle[path_];
    if (idle.size() < kIdlePerStore) idle.push_back(std::move(database_));
}

StoreLease OpenStore(const std::string& path) {
    {
        auto& pool = StorePool();
        std::lock_guard lock(pool.mutex);
        if (auto it = pool.idle.find(path); it != pool.idle.end() && !it->second.empty()) {
            auto database = std::move(it->second.back());
            it->second.pop_back();
            return StoreLease(path, std::move(database));
        }
    }
    RequireAbsolute(path);
    return StoreLease(path, Prepared(Database::Open(path, Database::Mode::OpenExisting, kDefaultBusyTimeoutMs)));
}

StoreLease CreateStore(const std::string& path) {
    RequireAbsolute(path);
    std::error_code unreadable;
    if (std::filesystem::exists(path, unreadable) || unreadable)
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("there is a file at {} already; a new store needs a free name", path));
    if (path.find(';') != std::string::npos)
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("a store path may not hold \";\": {}", path));
    return StoreLease(path, Prepared(Database::Open(path, Database::Mode::Create, kDefaultBusyTimeoutMs)));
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

}  // namespace torvane::suite
