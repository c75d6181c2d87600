// One connection of the store, whichever engine keeps it: the embedded SQLite file or a PostgreSQL server.
// Every statement is prepared from a fixed SQL text with numbered parameters (?1, ?2, ...) and takes its
// values through them; nothing from outside is ever spliced into SQL. The business objects write one SQL
// text for both engines; the engine makes it its own (PostgreSQL's $1 markers, SQLite's planner hints).
// A write runs in Transaction(), which takes the write lock up front (SQLite) or retries a transaction that
// lost a conflict with another (PostgreSQL), so that two writers queue instead of failing half-way.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/automation/com_error.h"
#include "platform/automation/variant.h"

namespace torvane::suite {

enum class Engine { Sqlite, Postgresql };

// A statement of one engine, prepared and cached by its connection; a Query uses it for one run.
class Statement {
public:
    virtual ~Statement() = default;
    // Parameters are numbered from 1.
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindText(int index, std::string_view text) = 0;
    virtual void BindBlob(int index, const Bytes& blob) = 0;
    virtual void BindNull(int index) = 0;
    [[nodiscard]] virtual bool Next() = 0;
    [[nodiscard]] virtual bool IsNull(int column) const = 0;
    [[nodiscard]] virtual int64_t Int(int column) const = 0;
    [[nodiscard]] virtual double Double(int column) const = 0;
    [[nodiscard]] virtual std::string Text(int column) const = 0;
    [[nodiscard]] virtual Bytes Blob(int column) const = 0;
    // Ends the run: clears the bindings and the rows, and hands a cached statement back to its cache.
    virtual void Release() noexcept = 0;
};

// A prepared statement in use: bind, step, read columns. Ending the Query releases the statement; a one-shot
// statement, made because the cached one is still being stepped further up the call, ends with it.
class Query {
public:
    explicit Query(Statement& cached) : statement_(&cached) {}
    explicit Query(std::unique_ptr<Statement> oneShot) : oneShot_(std::move(oneShot)), statement_(oneShot_.get()) {}
    Query(Query&& other) noexcept
        : oneShot_(std::move(other.oneShot_)), statement_(std::exchange(other.statement_, nullptr)) {}
    Query& operator=(Query&&) = delete;
    ~Query() {
        if (statement_) statement_->Release();
    }

    Query& Bind(int index, int64_t value) { return statement_->BindInt(index, value), *this; }
    Query& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    Query& Bind(int index, double value) { return statement_->BindDouble(index, value), *this; }
    Query& Bind(int index, std::string_view text) { return statement_->BindText(index, text), *this; }
    Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const Bytes& blob) { return statement_->BindBlob(index, blob), *this; }
    Query& BindNull(int index) { return statement_->BindNull(index), *this; }
    // A Variant by its kind: numbers, texts, byte arrays, Null and Empty (as NULL).
    Query& Bind(int index, const Variant& value);

    // Steps to the next row; false when there is none.
    [[nodiscard]] bool Next() { return statement_->Next(); }
    // Steps to the end (a statement that gives no rows).
    void Run() {
        while (Next()) {
        }
    }

    [[nodiscard]] bool IsNull(int column) const { return statement_->IsNull(column); }
    [[nodiscard]] int64_t Int(int column) const { return statement_->Int(column); }
    [[nodiscard]] double Double(int column) const { return statement_->Double(column); }
    [[nodiscard]] std::string Text(int column) const { return statement_->Text(column); }
    [[nodiscard]] Bytes Blob(int column) const { return statement_->Blob(column); }
    [[nodiscard]] Statement& Underlying() const { return *statement_; }

private:
    std::unique_ptr<Statement> oneShot_;  // declared first: released by the destructor's body, freed after it
    Statement* statement_;
};

// Whose rows a connection may reach. The business objects work inside the scope of their session's company;
// administration, logging in and checking a session see the whole suite. On PostgreSQL the server holds
// every connection to its scope by row-level security; SQLite keeps it to the business objects' own checks.
struct StoreScope {
    std::string companyNum;  // empty for the whole suite
    [[nodiscard]] static StoreScope WholeSuite() { return {}; }
    [[nodiscard]] static StoreScope Company(std::string number) { return {std::move(number)}; }
    bool operator==(const StoreScope&) const = default;
};

// What a connection saw of the store in a snapshot: two marks are equal only when nothing in the store
// changed between them, by any connection of any process. Marks of two connections never match.
struct StoreMark {
    uint64_t connection = 0;
    uint64_t version = 0;
    bool operator==(const StoreMark&) const = default;
};

// Raised by an engine for a conflict that a new attempt may not meet (PostgreSQL's serialization failures and
// deadlocks); Transaction() retries the whole body until the busy timeout and then reports a busy store.
class TransientConflict : public ComError {
public:
    using ComError::ComError;
};

// The hash of the engines' statement caches, which look SQL texts up without copying them.
struct SqlTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class Database {
public:
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] virtual Engine Kind() const = 0;
    // Where the store is, as messages may show it: the file's path, or the server's location without any
    // credentials.
    [[nodiscard]] const std::string& Location() const { return location_; }
    // The folder from which the store's relative exchange directories are taken: the store file's folder,
    // or for a server store the working directory of the program.
    [[nodiscard]] virtual std::filesystem::path Folder() const = 0;

    void SetBusyTimeout(int busyTimeoutMs) {
        busyTimeoutMs_ = busyTimeoutMs;
        ApplyBusyTimeout();
    }
    [[nodiscard]] int BusyTimeoutMs() const { return busyTimeoutMs_; }
    // Narrows the connection to one company's rows, or widens it to the whole suite again.
    void SetScope(StoreScope scope) { scope_ = std::move(scope); }
    [[nodiscard]] const StoreScope& Scope() const { return scope_; }
    // A connection taken from the pool starts in the whole suite; the scope of its last use is kept, since a
    // process mostly works for one company, whose session is checked as well within that company's scope.
    void StartLease() { leasedFrom_ = std::exchange(scope_, StoreScope::WholeSuite()); }
    [[nodiscard]] const StoreScope& LastScope() const { return leasedFrom_; }

    // The schema version of the store; 0 for a database that holds no store.
    [[nodiscard]] virtual int32_t SchemaVersion() = 0;
    virtual void SetSchemaVersion(int32_t version) = 0;
    // Whether the database holds tables of anything (a store or another program's).
    [[nodiscard]] virtual bool HoldsTables() = 0;

    // The cached statement of that SQL text (prepared on first use).
    [[nodiscard]] virtual Query Prepare(std::string_view sql) = 0;
    // Runs statements that take no parameters (schema, pragmas), in the engine's own SQL.
    virtual void Execute(std::string_view sql) = 0;
    // The rows that the last statement inserted, changed or deleted.
    [[nodiscard]] virtual int Changes() const = 0;
    // Whether the connection is still usable; a broken one is not given back to the pool.
    [[nodiscard]] virtual bool Healthy() const = 0;

    // Runs the bound query together with the connection's next statement: on a server in the same round trip
    // (its rows are then read without another), elsewhere when its rows are first read.
    virtual void SendWithNextStatement(Query& /*query*/) {}
    // The catalogue version (CatalogueVersion()) as a statement of this snapshot read it already.
    void AssumeCatalogueVersion(int64_t version) {
        if (snapshot_) assumedCatalogue_ = version;
    }

    // The person's own role that a server connection logged in as; nothing for a store file and for a
    // connection of the store's owner, which administers.
    [[nodiscard]] virtual std::optional<std::string> PersonRole() { return std::nullopt; }
    // On a server, makes the user's login role (member of the store's group role) or gives it the new
    // password; the server keeps the password's SCRAM verifier only. Nothing for a store file.
    enum class LoginRole { kProvided, kTakenByOther, kNotAllowed };
    virtual LoginRole ProvideLoginRole(const std::string& /*userName*/, const std::string& /*password*/) {
        return LoginRole::kProvided;
    }

    // The version of the template catalogue: a new value at every change of a template, made by this
    // connection or any other, in this process or another. A copy of the catalogue is kept by it. Read it
    // before the catalogue itself: a change between the two reads then makes the copy look old, never new.
    // In a snapshot whose mark is the one it was last read in, it is not read again.
    [[nodiscard]] int64_t CatalogueVersion();

    // The mark of the store as the current snapshot sees it; nothing outside a snapshot, and nothing where the
    // engine cannot tell (PostgreSQL keeps no such number: there every check reads the store again).
    [[nodiscard]] virtual std::optional<StoreMark> Mark() { return std::nullopt; }

    // The reads of one business-object call, the session check among them, in one snapshot of the store. On
    // SQLite that is one read transaction: one lock cycle a call instead of one a statement. A write ends the
    // snapshot first (Transaction(), or a statement that writes), so that it waits for the write lock as it
    // always has. On PostgreSQL each statement has a snapshot of its own anyway, and a transaction would
    // cost two more round trips: there it does nothing. ReadSnapshot below holds one for a scope.
    void BeginSnapshot() {
        if (snapshot_ || transactionDepth_ > 0) return;
        BeginReadSnapshot();
        snapshot_ = true;
    }
    void EndSnapshot() noexcept {
        if (!snapshot_) return;
        snapshot_ = false;
        assumedCatalogue_.reset();
        EndReadSnapshot();
    }
    [[nodiscard]] bool InSnapshot() const { return snapshot_; }

    // Runs the body as one transaction; an exception rolls back and passes on. A body that runs inside another
    // transaction joins it. A transaction that lost a conflict runs again, until the busy timeout.
    template <class Body>
    decltype(auto) Transaction(Body&& body) {
        if (transactionDepth_ > 0) return body();
        EndSnapshot();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
        for (int attempt = 1;; ++attempt) {
            try {
                return Attempt(body);
            } catch (const TransientConflict& conflict) {
                if (std::chrono::steady_clock::now() >= deadline) RaiseBusy();
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 50)));
            }
        }
    }

    // Raises the store's translated busy error.
    [[noreturn]] static void RaiseBusy();

protected:
    explicit Database(std::string location) : location_(std::move(location)) {}
    // The tests' decorator that fails a chosen step passes the steps below on to the connection it stands for.
    friend class FaultyDatabase;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    virtual void ApplyBusyTimeout() = 0;
    virtual void BeginReadSnapshot() {}
    virtual void EndReadSnapshot() noexcept {}

private:
    template <class Body>
    decltype(auto) Attempt(Body& body) {
        Begin();
        ++transactionDepth_;
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                Finish();
            } else {
                decltype(auto) result = body();
                Finish();
                return result;
            }
        } catch (...) {
            --transactionDepth_;
            Rollback();
            throw;
        }
    }
    void Finish() {
        Commit();
        --transactionDepth_;
    }

    std::string location_;
    StoreScope scope_;
    StoreScope leasedFrom_;
    int busyTimeoutMs_ = 0;
    int transactionDepth_ = 0;
    bool snapshot_ = false;
    struct SeenCatalogue {
        StoreMark mark;
        int64_t version;
    };
    std::optional<SeenCatalogue> seenCatalogue_;
    std::optional<int64_t> assumedCatalogue_;  // for the current snapshot only
};

// One snapshot of the store for the life of the object (Database::BeginSnapshot).
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& database) : database_(&database) { database.BeginSnapshot(); }
    ReadSnapshot(ReadSnapshot&& other) noexcept : database_(std::exchange(other.database_, nullptr)) {}
    ReadSnapshot& operator=(ReadSnapshot&&) = delete;
    ~ReadSnapshot() {
        if (database_) database_->EndSnapshot();
    }

private:
    Database* database_;
};

}  // namespace torvane::suite
