// The connections of the process to its stores, pooled by location. The suite creates a business object for
// every call and the object opens its store for that call; the pool keeps that down to taking an open
// connection, with its prepared statements, from a list. An embedded store is migrated when the process
// first opens it; a server store must have this program's schema (`torvane suite migrate`).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "suite/store/database.h"

namespace torvane::suite {

// A connection taken from the pool, in the scope of the whole suite; it goes back when the lease ends, unless
// it broke on the way.
class StoreLease {
public:
    StoreLease(std::string location, std::unique_ptr<Database> database);
    StoreLease(StoreLease&&) noexcept = default;
    StoreLease& operator=(StoreLease&&) = delete;
    ~StoreLease();

    Database& operator*() const { return *database_; }
    Database* operator->() const { return database_.get(); }

private:
    std::string location_;
    std::unique_ptr<Database> database_;
};

// A connection to the store at that location (an absolute path or a server location); fails when there is
// no store there.
[[nodiscard]] StoreLease OpenStore(const std::string& location);
// Makes a new, empty store there and returns a connection to it: a new file, or the schema in a database of
// the server that holds no tables yet. Fails when something is there already.
[[nodiscard]] StoreLease CreateStore(const std::string& location);
// A connection to the store that brings its schema up to date first; the version it had before goes to
// *previous.
[[nodiscard]] StoreLease MigrateStore(const std::string& location, int32_t* previous);
// A connection to the database at that location, with or without a store; a new file for a path where none
// is. For copying a whole store into it.
[[nodiscard]] StoreLease OpenBareDatabase(const std::string& location);

struct StorePoolState {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Database>>> idle;
    // Puts each connection that the pool opens behind a decorator (the tests' fault injection); none in a
    // program.
    std::function<std::unique_ptr<Database>(std::unique_ptr<Database>)> decorate;
};
StorePoolState& StorePool();
// Closes every idle connection (tests, and before a process forks).
void ResetStorePool();

}  // namespace torvane::suite
