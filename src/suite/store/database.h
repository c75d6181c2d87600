// One SQLite connection of the store with its cache of prepared statements. Every statement is prepared from
// a fixed SQL text and takes its values through parameters; nothing from outside is ever spliced into SQL.
// A write runs in Transaction(), which takes the write lock up front so that two writers queue behind the
// busy timeout instead of failing half-way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/automation/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace torvane::suite {

class Database;

// A cached prepared statement in use: bind, step, read columns. Ending the Query resets the statement and
// hands it back to the cache.
class Query {
public:
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;
    ~Query();

    // Parameters are numbered from 1.
    Query& Bind(int index, int64_t value);
    Query& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    Query& Bind(int index, double value);
    Query& Bind(int index, std::string_view text);
    Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const Bytes& blob);
    Query& BindNull(int index);
    // A Variant by its kind: numbers, texts, byte arrays, Null and Empty (as NULL).
    Query& Bind(int index, const Variant& value);

    // Steps to the next row; false when there is none.
    [[nodiscard]] bool Next();
    // Steps to the end (a statement that gives no rows).
    void Run();

    [[nodiscard]] bool IsNull(int column) const;
    [[nodiscard]] int64_t Int(int column) const;
    [[nodiscard]] double Double(int column) const;
    [[nodiscard]] std::string Text(int column) const;
    [[nodiscard]] Bytes Blob(int column) const;

private:
    friend class Database;
    Query(Database& database, sqlite3_stmt* statement, bool* inUse, bool owned);

    Database* database_;
    sqlite3_stmt* statement_;
    bool* inUse_;
    bool owned_;  // a statement made outside the cache, finalised at the end
};

class Database {
public:
    enum class Mode { OpenExisting, Create };

    // Opens the store file with WAL, foreign keys and the busy timeout on. OpenExisting refuses a path where
    // no store is.
    static std::unique_ptr<Database> Open(const std::string& path, Mode mode, int busyTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const { return path_; }
    void SetBusyTimeout(int busyTimeoutMs);
    // The schema version that the store keeps in PRAGMA user_version; 0 for a database that is no store.
    [[nodiscard]] int32_t SchemaVersion();

    // The cached statement of that SQL text (prepared on first use).
    [[nodiscard]] Query Prepare(std::string_view sql);
    // Runs statements that take no parameters (schema, pragmas).
    void Execute(std::string_view sql);

    // Runs the body inside BEGIN IMMEDIATE ... COMMIT; an exception rolls back and passes on. A body that runs
    // inside another transaction joins it.
    template <class Body>
    decltype(auto) Transaction(Body&& body) {
        if (transactionDepth_ > 0) return body();
        Begin();
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                Commit();
            } else {
                decltype(auto) result = body();
                Commit();
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

    [[nodiscard]] int64_t LastInsertId() const;
    [[nodiscard]] int Changes() const;

    // Raises the store's error for a failed SQLite call.
    [[noreturn]] void Fail(int code) const;

private:
    // Only Open makes a Database; the key keeps the constructor to it while make_unique can still call it.
    struct Key {
        explicit Key() = default;
    };

public:
    Database(Key, sqlite3* handle, std::string path);

private:
    void Begin();
    void Commit();
    void Rollback() noexcept;

    struct Cached {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3* handle_;
    std::string path_;
    std::unordered_map<std::string, std::unique_ptr<Cached>, Hash, std::equal_to<>> cache_;
    int transactionDepth_ = 0;
};

}  // namespace torvane::suite
