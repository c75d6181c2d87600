// The connections of the process to its stores, pooled by store path. The suite creates a business object
// for every call and the object opens its store for that call; the pool keeps that down to taking an open
// connection, with its prepared statements, from a list. A store is migrated when the process first opens it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "suite/store/database.h"

namespace torvane::suite {

// A connection taken from the pool; it goes back when the lease ends.
class StoreLease {
public:
    StoreLease(std::string path, std::unique_ptr<Database> database);
    StoreLease(StoreLease&&) noexcept = default;
    StoreLease& operator=(StoreLease&&) = delete;
    ~StoreLease();

    Database& operator*() const { return *database_; }
    Database* operator->() const { return database_.get(); }

private:
    std::string path_;
    std::unique_ptr<Database> database_;
};

// A connection to the store at that absolute path; fails when there is no store there.
[[nodiscard]] StoreLease OpenStore(const std::string& path);
// Makes a new, empty store at that path and returns a connection to it; fails when a file is there already.
[[nodiscard]] StoreLease CreateStore(const std::string& path);

struct StorePoolState {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Database>>> idle;
};
StorePoolState& StorePool();
// Closes every idle connection (tests, and before a process forks).
void ResetStorePool();

}  // namespace torvane::suite
