// The server engine: the store as a database on a PostgreSQL server, reached through libpq. Statements are
// prepared on the server once per connection; values go as parameters (workbooks in binary), rows come back
// in binary. The connection's scope goes to the server as settings that the row-level security policies of
// the company tables read, so that the server itself keeps a session to its company's rows.
// Through a pooler that hands the server's connection to other programs between transactions (PgBouncer in
// transaction mode) the server keeps nothing from one transaction to the next: statements go unnamed, with
// their text, and the settings go along with every transaction, for that transaction only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "suite/store/database.h"
#include "suite/store/store_location.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef unsigned int Oid;

namespace torvane::suite {

class PostgresDatabase final : public Database {
public:
    // Connects to the server; fails with a message in the person's language when it cannot be reached.
    static std::unique_ptr<PostgresDatabase> Open(const StoreLocation& location, int busyTimeoutMs);
    ~PostgresDatabase() override;

    Engine Kind() const override { return Engine::Postgresql; }
    std::filesystem::path Folder() const override { return folder_; }
    int32_t SchemaVersion() override;
    void SetSchemaVersion(int32_t version) override;
    bool HoldsTables() override;
    Query Prepare(std::string_view sql) override;
    void Execute(std::string_view sql) override;
    int Changes() const override { return changes_; }
    bool Healthy() const override;
    std::optional<std::string> PersonRole() override;
    void SendWithNextStatement(Query& query) override;
    LoginRole ProvideLoginRole(const std::string& userName, const std::string& password) override;

    // The statement's result, or the store's error for a failed one (the result is freed then).
    PGresult* Check(PGresult* result);
    // Sends the connection's scope to the server when it differs from what the server holds.
    void ApplyScope();
    // Runs a prepared statement (rows in binary) in the connection's scope.
    PGresult* RunPrepared(const std::string& name, int count, const char* const* values, const int* lengths,
                          const int* formats);
    void NoteChanges(int changes) { changes_ = changes; }
    // For the tests of a server that goes away between two statements: called before each one is sent.
    static std::function<void()>& BeforeEachStatement();
    [[nodiscard]] PGconn* Connection() const { return connection_; }
    // Whether a pooler stands between the connection and the server.
    [[nodiscard]] bool Pooled() const { return pooled_; }

private:
    struct Key {
        explicit Key() = default;
    };

public:
    PostgresDatabase(Key, PGconn* connection, std::string shown);

private:
    class ServerStatement;
    using Clock = std::chrono::steady_clock;
    // A lock wait ends with the server's own lock timeout (the busy timeout), which comes a moment later
    // than the client's count began: the grace keeps it the store's "busy" and not a lost connection.
    static constexpr int kAnswerGraceMs = 1000;
    static constexpr int kAdministrationAnswerMs = 600000;

    // The blocking calls of libpq, each with a deadline of the busy timeout on its every wait.
    PGresult* Exec(PGconn* connection, const char* sql);
    PGresult* ExecParams(PGconn* connection, const char* sql, int count, const Oid* types, const char* const* values,
                         const int* lengths, const int* formats, int resultFormat);
    PGresult* ExecPrepared(PGconn* connection, const char* name, int count, const char* const* values,
                           const int* lengths, const int* formats, int resultFormat);
    PGresult* PrepareNamed(PGconn* connection, const char* name, const char* sql, int count, const Oid* types);
    // The results of what was sent (sent: what the PQsend call answered), as PQexec gives them.
    PGresult* Await(int sent, int waitMs);
    // The next result, once it has all come (nullptr at the end of a query's results).
    PGresult* NextResult(Clock::time_point deadline);
    void WaitForSocket(short events, Clock::time_point deadline);
    [[nodiscard]] Clock::time_point AnswerDeadline(int waitMs) const;
    // The server said nothing until the deadline: the connection is given up.
    [[noreturn]] void GiveUp() const;
    [[noreturn]] void RefuseSilent() const;

    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    void ApplyBusyTimeout() override;
    void PlanOnce();
    [[noreturn]] void FailConnection() const;
    void Sending() const;
    // Runs a statement of the engine's own that takes text parameters and gives no rows worth reading.
    void Run(const char* sql, std::initializer_list<const char*> values);
    // A statement of the cache by its name: prepared on the server, or through a pooler its text, unnamed.
    PGresult* ExecStatement(const std::string& name, int count, const char* const* values, const int* lengths,
                            const int* formats, int resultFormat);
    bool SendStatement(const std::string& name, int count, const char* const* values, const int* lengths,
                       const int* formats, int resultFormat);
    // Through a pooler: whether the server holds none of the connection's settings now (between transactions).
    [[nodiscard]] bool BetweenPooledTransactions() const;
    // Through a pooler: the statement that gives the transaction the scope and the lock timeout.
    [[nodiscard]] std::string PooledSettings() const;

    PGconn* connection_;
    std::filesystem::path folder_;
    std::unordered_map<std::string, std::unique_ptr<ServerStatement>, SqlTextHash, std::equal_to<>> cache_;
    std::optional<std::optional<std::string>> personRole_;
    ServerStatement* pending_ = nullptr;  // goes in the round trip of the next statement  // read once: a connection keeps its role
    mutable std::optional<StoreScope> applied_;  // the scope the server holds; unknown after a rollback
    int changes_ = 0;
    bool pooled_ = false;
    bool planned_ = false;  // whether the connection knows if it goes through a pooler
    std::unordered_map<std::string, std::string> pooledTexts_;  // statement name to its text, through a pooler
    mutable bool silent_ = false;  // the server stopped answering; nothing more goes on this connection
};

// The SQL text in PostgreSQL's words: ?n becomes $n, SQLite's planner hints (INDEXED BY name) go. Texts in
// quotes are left alone. paramCount gets the highest parameter number.
[[nodiscard]] std::string PostgresSql(std::string_view sql, int& paramCount);

}  // namespace torvane::suite
