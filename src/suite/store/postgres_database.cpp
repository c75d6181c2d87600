#include "suite/store/postgres_database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/utf8.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// The type numbers of pg_type that the store's columns and expressions give.
constexpr unsigned kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

constexpr int kBinary = 1;

uint64_t ReadBig(const char* data, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uint8_t>(data[i]);
    return value;
}

// NUMERIC in its binary form: digit count, weight, sign, display scale, then base-10000 digits.
double NumericValue(const char* data, int length) {
    if (length < 8) return 0;
    const auto digits = static_cast<int16_t>(ReadBig(data, 2));
    const auto weight = static_cast<int16_t>(ReadBig(data + 2, 2));
    const auto sign = static_cast<uint16_t>(ReadBig(data + 4, 2));
    if (sign == 0xC000) return std::nan("");
    double value = 0;
    for (int i = 0; i < digits && 8 + 2 * i + 1 < length; ++i)
        value += static_cast<double>(ReadBig(data + 8 + 2 * i, 2)) * std::pow(10000.0, weight - i);
    return sign == 0x4000 ? -value : value;
}

std::string FirstLine(const char* message) {
    std::string text = message ? message : "";
    if (const size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
    return text;
}

// The server keeps UTF-8 only and refuses any other text outright; a text that is no UTF-8 goes with U+FFFD
// for each byte that is out of place, as the call trace shows it, so that a lookup by it finds nothing
// instead of failing.
std::string Utf8(std::string_view text) { return ReplaceInvalidUtf8(text); }

bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

bool WordAt(std::string_view sql, size_t at, std::string_view word) {
    if (at + word.size() > sql.size() || (at > 0 && IsWordChar(sql[at - 1]))) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((sql[at + i] | 0x20) != (word[i] | 0x20)) return false;
    return at + word.size() == sql.size() || !IsWordChar(sql[at + word.size()]);
}

}  // namespace

std::string PostgresSql(std::string_view sql, int& paramCount) {
    std::string out;
    out.reserve(sql.size());
    paramCount = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name, with its doubled quotes, is copied as it stands.
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (c == '?') {
            size_t j = i + 1;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') ++j;
            int number = 0;
            std::from_chars(sql.data() + i + 1, sql.data() + j, number);
            if (j == i + 1 || number < 1)
                RaiseSuiteError(suite_errc::kStoreFailed, "a statement of the store has a parameter without its number");
            paramCount = std::max(paramCount, number);
            out += '$';
            out.append(sql.substr(i + 1, j - i - 1));
            i = j;
            continue;
        }
        if (WordAt(sql, i, "INDEXED")) {
            // INDEXED BY name: SQLite's own planner hint; PostgreSQL's planner chooses for itself.
            size_t j = i + 7;
            const auto skipBlanks = [&] {
                while (j < sql.size() && sql[j] == ' ') ++j;
            };
            skipBlanks();
            if (WordAt(sql, j, "BY")) {
                j += 2;
                skipBlanks();
                while (j < sql.size() && IsWordChar(sql[j])) ++j;
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// A statement prepared on the server under a name of the connection. A second use while the first is still
// read further up the call gets a statement of its own with the same server name.
class PostgresDatabase::ServerStatement final : public Statement {
public:
    ServerStatement(PostgresDatabase& database, std::string name, int paramCount)
        : database_(database), name_(std::move(name)), values_(paramCount), lengths_(paramCount),
          formats_(paramCount), bound_(paramCount) {}
    ~ServerStatement() override { PQclear(result_); }

    bool InUse() const { return inUse_; }
    void Take() { inUse_ = true; }
    const std::string& Name() const { return name_; }
    int ParamCount() const { return static_cast<int>(values_.size()); }

    void BindInt(int index, int64_t value) override { Set(index, fmt::format("{}", value), 0); }
    void BindDouble(int index, double value) override {
        // The shortest text that reads back as the same number; the server reads inf and nan too.
        Set(index, std::isnan(value) ? std::string("NaN") : fmt::format("{}", value), 0);
    }
    void BindText(int index, std::string_view text) override { Set(index, Utf8(text), 0); }
    void BindBlob(int index, const Bytes& blob) override {
        Set(index, std::string(reinterpret_cast<const char*>(blob.data()), blob.size()), kBinary);
    }
    void BindNull(int index) override {
        Slot(index);
        bound_[index - 1] = false;
    }

    bool Next() override {
        if (adopted_) {
            adopted_ = false;
        } else if (!result_) {
            Execute();
            row_ = 0;
        } else if (row_ < rows_) {
            ++row_;
        }
        return row_ < rows_;
    }

    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }

    int64_t Int(int column) const override {
        if (IsNull(column)) return 0;
        const char* data = PQgetvalue(result_, row_, column);
        switch (PQftype(result_, column)) {
            case kInt8: return static_cast<int64_t>(ReadBig(data, 8));
            case kInt4: return static_cast<int32_t>(ReadBig(data, 4));
            case kInt2: return static_cast<int16_t>(ReadBig(data, 2));
            case kBool: return data[0] ? 1 : 0;
            case kFloat8:
            case kFloat4:
            case kNumeric: return static_cast<int64_t>(Double(column));
            default: {
                int64_t value = 0;
                std::from_chars(data, data + PQgetlength(result_, row_, column), value);
                return value;
            }
        }
    }

    double Double(int column) const override {
        if (IsNull(column)) return 0;
        const char* data = PQgetvalue(result_, row_, column);
        switch (PQftype(result_, column)) {
            case kFloat8: return std::bit_cast<double>(ReadBig(data, 8));
            case kFloat4: return std::bit_cast<float>(static_cast<uint32_t>(ReadBig(data, 4)));
            case kNumeric: return NumericValue(data, PQgetlength(result_, row_, column));
            case kInt8:
            case kInt4:
            case kInt2:
            case kBool: return static_cast<double>(Int(column));
            default: {
                double value = 0;
                std::from_chars(data, data + PQgetlength(result_, row_, column), value);
                return value;
            }
        }
    }

    std::string Text(int column) const override {
        if (IsNull(column)) return {};
        switch (PQftype(result_, column)) {
            case kInt8:
            case kInt4:
            case kInt2:
            case kBool: return fmt::format("{}", Int(column));
            case kFloat8:
            case kFloat4:
            case kNumeric: return fmt::format("{}", Double(column));
            default: return std::string(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column));
        }
    }

    Bytes Blob(int column) const override {
        if (IsNull(column)) return {};
        const auto* data = reinterpret_cast<const uint8_t*>(PQgetvalue(result_, row_, column));
        return Bytes(data, data + PQgetlength(result_, row_, column));
    }

    void Release() noexcept override {
        if (database_.pending_ == this) database_.pending_ = nullptr;
        PQclear(result_);
        result_ = nullptr;
        rows_ = row_ = 0;
        std::fill(bound_.begin(), bound_.end(), false);
        inUse_ = false;
    }

private:
    void Slot(int index) const {
        if (index < 1 || index > ParamCount())
            RaiseSuiteError(suite_errc::kStoreFailed,
                            fmt::format("store {}: parameter {} is not in the statement", database_.Location(), index));
    }

    void Set(int index, std::string value, int format) {
        Slot(index);
        values_[index - 1] = std::move(value);
        formats_[index - 1] = format;
        bound_[index - 1] = true;
    }

public:
    // The bound values as libpq sends them (lengths and formats beside them).
    std::vector<const char*> Values() {
        std::vector<const char*> pointers(values_.size());
        for (size_t i = 0; i < values_.size(); ++i) {
            pointers[i] = bound_[i] ? values_[i].data() : nullptr;
            lengths_[i] = static_cast<int>(values_[i].size());
        }
        return pointers;
    }
    const int* Lengths() const { return lengths_.data(); }
    const int* Formats() const { return formats_.data(); }
    // Takes the rows that came in the round trip of another statement.
    void Adopt(PGresult* result) {
        PQclear(result_);
        result_ = result;
        rows_ = PQntuples(result_);
        row_ = 0;
        adopted_ = true;
    }

private:
    void Execute() {
        // Asked for before the next statement came: it runs now, on its own.
        if (database_.pending_ == this) database_.pending_ = nullptr;
        const std::vector<const char*> pointers = Values();
        result_ = database_.RunPrepared(name_, ParamCount(), pointers.data(), lengths_.data(), formats_.data());
        rows_ = PQntuples(result_);
        const char* changed = PQcmdTuples(result_);
        database_.NoteChanges(changed && *changed ? std::atoi(changed) : 0);
    }

    PostgresDatabase& database_;
    std::string name_;
    bool inUse_ = false;
    bool adopted_ = false;
    std::vector<std::string> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<bool> bound_;
    PGresult* result_ = nullptr;
    int rows_ = 0;
    int row_ = 0;
};

PostgresDatabase::PostgresDatabase(Key, PGconn* connection, std::string shown)
    : Database(std::move(shown)), connection_(connection) {
    std::error_code ignored;
    folder_ = std::filesystem::current_path(ignored);
}

PostgresDatabase::~PostgresDatabase() {
    cache_.clear();
    PQfinish(connection_);
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::Open(const StoreLocation& location, int busyTimeoutMs) {
    // The location is expanded as libpq's own connection text; what follows it in the list takes precedence,
    // what comes before it gives way to it. Over TCP a server that vanished without closing the connection
    // (a crash of its machine, a broken network) ends the wait for it: keepalives find the dead peer, and
    // unacknowledged data gives up after the busy timeout (at least ten seconds).
    const std::string userTimeout = std::to_string(std::max(busyTimeoutMs, 10000));
    // Connecting ends within the busy timeout too (libpq counts whole seconds, two at the least).
    const std::string connectTimeout = std::to_string(std::clamp((busyTimeoutMs + 999) / 1000, 2, 10));
    const char* keywords[] = {"keepalives",      "keepalives_idle", "keepalives_interval", "keepalives_count",
                              "tcp_user_timeout", "dbname",         "application_name",    "client_encoding",
                              "connect_timeout", nullptr};
    const char* values[] = {"1", "10", "5", "3", userTimeout.c_str(), location.text.c_str(), "torvane", "UTF8",
                            connectTimeout.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (!connection) RaiseSuiteError(suite_errc::kStoreFailed, "out of memory for a connection to the store server");
    auto database = std::make_unique<PostgresDatabase>(Key{}, connection, location.shown);
    if (PQstatus(connection) != CONNECTION_OK) {
        // The server asked for a password that nothing supplied: libpq's words name no way to supply one.
        if (PQconnectionNeedsPassword(connection) != 0)
            throw StoreError(StoreFault::kNoPassword, {location.shown, FirstLine(PQerrorMessage(connection))});
        throw StoreError(StoreFault::kUnreachable, {location.shown, FirstLine(PQerrorMessage(connection))});
    }
    // The store's texts are UTF-8 whatever the server's own locale; a database of another encoding would
    // garble every Chinese name.
    const char* encoding = PQparameterStatus(connection, "server_encoding");
    if (!encoding || std::string_view(encoding) != "UTF8")
        RaiseSuiteError(suite_errc::kStoreFailed,
                        fmt::format("store {}: the database must have the UTF8 encoding (CREATE DATABASE ... ENCODING "
                                    "'UTF8')",
                                    location.shown));
    if (PQsetnonblocking(connection, 1) != 0) database->FailConnection();
    database->SetBusyTimeout(busyTimeoutMs);
    database->PlanOnce();
    return database;
}

bool PostgresDatabase::Healthy() const {
    return !silent_ && PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

std::optional<std::string> PostgresDatabase::PersonRole() {
    if (!personRole_) {
        // A person's role is a member of the store's group role; any other (the owner, a superuser)
        // administers.
        PGresult* result = Check(Exec(
            connection_, "SELECT session_user, NOT r.rolsuper AND coalesce((SELECT pg_catalog.pg_has_role(current_user, "
                         "g.oid, 'MEMBER') FROM pg_catalog.pg_roles g WHERE g.rolname = 'torvane_member'), false) "
                         "FROM pg_catalog.pg_roles r WHERE r.rolname = current_user"));
        const bool administers = PQntuples(result) != 1 || std::string_view(PQgetvalue(result, 0, 1)) != "t";
        personRole_ = administers ? std::nullopt : std::optional<std::string>(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    return *personRole_;
}

namespace {

// A text that libpq allocated, freed with it.
struct LibpqText {
    explicit LibpqText(char* text) : text(text) {}
    ~LibpqText() { PQfreemem(text); }
    LibpqText(const LibpqText&) = delete;
    LibpqText& operator=(const LibpqText&) = delete;
    char* text;
};

}  // namespace

Database::LoginRole PostgresDatabase::ProvideLoginRole(const std::string& userName, const std::string& password) {
    const char* values[] = {userName.c_str()};
    PGresult* found = Check(ExecParams(
        connection_,
        "SELECT (SELECT rolcreaterole OR rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user), "
        "(SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1), "
        "(SELECT count(*) FROM pg_catalog.pg_roles r JOIN pg_catalog.pg_auth_members m ON m.member = r.oid "
        "JOIN pg_catalog.pg_roles g ON g.oid = m.roleid "
        " WHERE r.rolname = $1 AND g.rolname = 'torvane_member' AND NOT r.rolsuper AND NOT r.rolcreaterole)",
        1, nullptr, values, nullptr, nullptr, 0));
    const bool mayCreate = std::string_view(PQgetvalue(found, 0, 0)) == "t";
    const bool exists = std::string_view(PQgetvalue(found, 0, 1)) != "0";
    const bool ours = std::string_view(PQgetvalue(found, 0, 2)) != "0";
    PQclear(found);
    // A role of that name that is no member's (the owner's, an administrator's, another program's) is left
    // alone: a user of that name would take over its login.
    if (exists && !ours) return LoginRole::kTakenByOther;
    if (!mayCreate) return LoginRole::kNotAllowed;
    // The password goes to the server as its SCRAM verifier, never in the clear, so that no statement log
    // holds it.
    const LibpqText verifier(PQencryptPasswordConn(connection_, password.c_str(), userName.c_str(), "scram-sha-256"));
    if (!verifier.text) FailConnection();
    const LibpqText role(PQescapeIdentifier(connection_, userName.data(), userName.size()));
    const LibpqText secret(PQescapeLiteral(connection_, verifier.text, std::strlen(verifier.text)));
    if (!role.text || !secret.text) FailConnection();
    const std::string alter = fmt::format("ALTER ROLE {} LOGIN PASSWORD {}", role.text, secret.text);
    if (exists) {
        PQclear(Check(Exec(connection_, alter.c_str())));
        return LoginRole::kProvided;
    }
    // Roles belong to the whole cluster: another store's administration may make the same person's role at
    // the same moment, and the one that comes second finds it made when the first commits.
    PQclear(Check(Exec(connection_, "SAVEPOINT torvane_login_role")));
    PGresult* created = Exec(
        connection_, fmt::format("CREATE ROLE {} LOGIN PASSWORD {} IN ROLE torvane_member", role.text, secret.text).c_str());
    const char* state = created ? PQresultErrorField(created, PG_DIAG_SQLSTATE) : nullptr;
    if (state && (std::string_view(state) == "23505" || std::string_view(state) == "42710")) {
        PQclear(created);
        PQclear(Check(Exec(connection_, "ROLLBACK TO SAVEPOINT torvane_login_role")));
        return ProvideLoginRole(userName, password);
    }
    PQclear(Check(created));
    PQclear(Check(Exec(connection_, "RELEASE SAVEPOINT torvane_login_role")));
    return LoginRole::kProvided;
}

// Every wait on the server has a deadline, on a Unix socket as over TCP: the connection is non-blocking, and
// each wait polls its socket until the deadline. A server that stays up but stops answering (stopped, swapped
// out, wedged) then ends the call with a message, and the connection is given up.
PostgresDatabase::Clock::time_point PostgresDatabase::AnswerDeadline(int waitMs) const {
    return Clock::now() + std::chrono::milliseconds(waitMs + kAnswerGraceMs);
}

void PostgresDatabase::WaitForSocket(short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) GiveUp();
        pollfd socket{PQsocket(connection_), events, 0};
        if (socket.fd < 0) FailConnection();
        const int ready = ::poll(&socket, 1, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) FailConnection();
    }
}

PGresult* PostgresDatabase::NextResult(Clock::time_point deadline) {
    // What is still to be sent goes first; reading meanwhile keeps a server that writes from blocking.
    for (int left; (left = PQflush(connection_)) != 0;) {
        if (left < 0) FailConnection();
        WaitForSocket(POLLIN | POLLOUT, deadline);
        if (PQconsumeInput(connection_) == 0) return PQgetResult(connection_);
    }
    while (PQisBusy(connection_) != 0) {
        WaitForSocket(POLLIN, deadline);
        // A broken connection: libpq's result says so.
        if (PQconsumeInput(connection_) == 0) break;
    }
    return PQgetResult(connection_);
}

PGresult* PostgresDatabase::Await(int sent, int waitMs) {
    // A connection given up takes nothing more; what was sent on it is not waited for again.
    if (silent_) RefuseSilent();
    if (sent == 0) return nullptr;
    const Clock::time_point deadline = AnswerDeadline(waitMs);
    // As PQexec: the last result of the query (the failure, where one statement failed).
    PGresult* last = nullptr;
    try {
        while (PGresult* result = NextResult(deadline)) {
            PQclear(last);
            last = result;
            if (PQstatus(connection_) != CONNECTION_OK) break;
        }
    } catch (...) {
        PQclear(last);
        throw;
    }
    return last;
}

PGresult* PostgresDatabase::Exec(PGconn* connection, const char* sql) {
    return Await(PQsendQuery(connection, sql), BusyTimeoutMs());
}

PGresult* PostgresDatabase::ExecParams(PGconn* connection, const char* sql, int count, const Oid* types,
                                       const char* const* values, const int* lengths, const int* formats,
                                       int resultFormat) {
    return Await(PQsendQueryParams(connection, sql, count, types, values, lengths, formats, resultFormat), BusyTimeoutMs());
}

PGresult* PostgresDatabase::ExecPrepared(PGconn* connection, const char* name, int count, const char* const* values,
                                         const int* lengths, const int* formats, int resultFormat) {
    return Await(PQsendQueryPrepared(connection, name, count, values, lengths, formats, resultFormat), BusyTimeoutMs());
}

PGresult* PostgresDatabase::PrepareNamed(PGconn* connection, const char* name, const char* sql, int count,
                                         const Oid* types) {
    return Await(PQsendPrepare(connection, name, sql, count, types), BusyTimeoutMs());
}

void PostgresDatabase::GiveUp() const {
    silent_ = true;
    applied_.reset();
    RefuseSilent();
}

void PostgresDatabase::RefuseSilent() const {
    const int seconds = (BusyTimeoutMs() + kAnswerGraceMs + 999) / 1000;
    throw StoreError(StoreFault::kNoAnswer, {Location(), std::to_string(seconds)});
}

void PostgresDatabase::FailConnection() const {
    applied_.reset();
    throw StoreError(StoreFault::kConnectionLost, {Location(), FirstLine(PQerrorMessage(connection_))});
}

PGresult* PostgresDatabase::Check(PGresult* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const std::string state = result && PQresultErrorField(result, PG_DIAG_SQLSTATE) ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : "";
    const std::string message = result ? FirstLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : "";
    PQclear(result);
    // A failure without a code is libpq's own: the connection broke (the server's end may be gone before
    // libpq calls the connection bad).
    if (PQstatus(connection_) != CONNECTION_OK || state.empty() || state.starts_with("08") || state == "57P01" ||
        state == "57P02" || state == "57P03")
        FailConnection();
    // Serialization failures and deadlocks: the transaction lost to another one and may simply run again.
    // Outside a transaction there is nothing to run again, and the store is busy.
    if (state == "40001" || state == "40P01") {
        if (PQtransactionStatus(connection_) != PQTRANS_INERROR) RaiseBusy();
        throw TransientConflict(suite_errc::kStoreBusy, message, kStoreSource);
    }
    // A lock not granted within the busy timeout, or a wait cancelled by it.
    if (state == "55P03" || state == "57014") RaiseBusy();
    // Constraint violations, and rows that the company's row-level security keeps out.
    // The server's own words stay in the diagnostic, for logs and tests; the person reads the store's.
    if (state.starts_with("23") || state == "42501") throw StoreError(StoreFault::kRefused, {Location(), state, message});
    throw StoreError(StoreFault::kFailed, {Location(), state, message});
}

std::function<void()>& PostgresDatabase::BeforeEachStatement() {
    static std::function<void()> hook;
    return hook;
}

void PostgresDatabase::Sending() const {
    if (silent_) RefuseSilent();
    if (const auto& hook = BeforeEachStatement()) hook();
}

void PostgresDatabase::Run(const char* sql, std::initializer_list<const char*> values) {
    Sending();
    const std::vector<const char*> list(values);
    PQclear(Check(ExecParams(connection_, sql, static_cast<int>(list.size()), nullptr, list.data(), nullptr, nullptr, 0)));
}

namespace {

constexpr const char* kScopeStatement = "scope";

const char* ScopeKind(const StoreScope& scope) { return scope.companyNum.empty() ? "suite" : "company"; }

}  // namespace

void PostgresDatabase::ApplyScope() {
    // Between a pooler's transactions a setting would stay with the server's connection, for another program:
    // each statement takes the scope along instead.
    if (BetweenPooledTransactions() || applied_ == Scope()) return;
    const StoreScope scope = Scope();
    const char* values[] = {ScopeKind(scope), scope.companyNum.c_str()};
    Sending();
    if (pooled_) PQclear(Check(Exec(connection_, PooledSettings().c_str())));
    else PQclear(Check(ExecPrepared(connection_, kScopeStatement, 2, values, nullptr, nullptr, 0)));
    applied_ = scope;
}

bool PostgresDatabase::BetweenPooledTransactions() const {
    return pooled_ && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

std::string PostgresDatabase::PooledSettings() const {
    const StoreScope scope = Scope();
    const LibpqText company(PQescapeLiteral(connection_, scope.companyNum.data(), scope.companyNum.size()));
    if (!company.text) FailConnection();
    return fmt::format("SELECT set_config('torvane.scope', '{}', true), set_config('torvane.company', {}, true), "
                       "set_config('lock_timeout', '{}ms', true)",
                       ScopeKind(scope), company.text, BusyTimeoutMs());
}

PGresult* PostgresDatabase::ExecStatement(const std::string& name, int count, const char* const* values,
                                          const int* lengths, const int* formats, int resultFormat) {
    if (!pooled_) return ExecPrepared(connection_, name.c_str(), count, values, lengths, formats, resultFormat);
    return ExecParams(connection_, pooledTexts_.at(name).c_str(), count, nullptr, values, lengths, formats,
                      resultFormat);
}

bool PostgresDatabase::SendStatement(const std::string& name, int count, const char* const* values,
                                     const int* lengths, const int* formats, int resultFormat) {
    if (!pooled_) return PQsendQueryPrepared(connection_, name.c_str(), count, values, lengths, formats, resultFormat) != 0;
    return PQsendQueryParams(connection_, pooledTexts_.at(name).c_str(), count, nullptr, values, lengths, formats,
                             resultFormat) != 0;
}

PGresult* PostgresDatabase::RunPrepared(const std::string& name, int count, const char* const* values,
                                        const int* lengths, const int* formats) {
    Sending();
    ServerStatement* const pending = std::exchange(pending_, nullptr);
    const bool newScope = applied_ != Scope() || BetweenPooledTransactions();
    if (!pending && !newScope) return Check(ExecStatement(name, count, values, lengths, formats, kBinary));
    // A new scope, and a query sent ahead, go in the same round trip as the statement: one pipeline, one sync.
    const StoreScope scope = Scope();
    const char* scopeValues[] = {ScopeKind(scope), scope.companyNum.c_str()};
    std::vector<const char*> pendingValues;
    if (pending) pendingValues = pending->Values();
    bool sent = PQenterPipelineMode(connection_) != 0;
    if (sent && newScope)
        sent = pooled_ ? PQsendQueryParams(connection_, PooledSettings().c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                           0) != 0
                       : PQsendQueryPrepared(connection_, kScopeStatement, 2, scopeValues, nullptr, nullptr, 0) != 0;
    if (sent && pending)
        sent = SendStatement(pending->Name(), pending->ParamCount(), pendingValues.data(), pending->Lengths(),
                             pending->Formats(), kBinary);
    if (sent)
        sent = SendStatement(name, count, values, lengths, formats, kBinary) && PQpipelineSync(connection_) != 0;
    if (!sent) {
        PQexitPipelineMode(connection_);
        FailConnection();
    }
    // Each query's result is followed by a null; the sync ends the pipeline. Two nulls in a row mean that
    // libpq has nothing more to read: the server went away (libpq may still call the connection good then),
    // and waiting on would never end.
    std::vector<PGresult*> results;
    const Clock::time_point deadline = AnswerDeadline(BusyTimeoutMs());
    try {
        for (bool afterNull = false;;) {
            PGresult* result = NextResult(deadline);
            if (!result) {
                if (afterNull || PQstatus(connection_) != CONNECTION_OK) break;
                afterNull = true;
                continue;
            }
            afterNull = false;
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
                PQclear(result);
                break;
            }
            results.push_back(result);
        }
    } catch (...) {
        for (PGresult* result : results) PQclear(result);
        throw;
    }
    PQexitPipelineMode(connection_);
    const size_t expected = (newScope ? 1 : 0) + (pending ? 1 : 0) + 1;
    const auto clearFrom = [&](size_t first) {
        for (size_t i = first; i < results.size(); ++i) PQclear(results[i]);
    };
    if (results.size() != expected) {
        clearFrom(0);
        FailConnection();
    }
    const auto ok = [](PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    };
    // Outside a transaction of our own the pipeline is one implicit transaction: a statement that fails
    // takes the new scope back with it, and the server holds the one before.
    size_t at = 0;
    if (newScope) {
        if (!ok(results[0])) {
            clearFrom(1);
            Check(results[0]);
        }
        PQclear(results[at++]);
    }
    if (pending) {
        if (!ok(results[at])) {
            applied_.reset();
            clearFrom(at + 1);
            Check(results[at]);
        }
        pending->Adopt(results[at++]);
    }
    if (newScope) {
        if (ok(results[at])) applied_ = scope;
        else applied_.reset();
    }
    return Check(results[at]);
}

void PostgresDatabase::SendWithNextStatement(Query& query) {
    pending_ = dynamic_cast<ServerStatement*>(&query.Underlying());
}

void PostgresDatabase::ApplyBusyTimeout() {
    // Through a pooler the timeout goes with the settings of each transaction; until the connection knows
    // whether it goes through one, the server is told nothing (PlanOnce tells it then).
    if (pooled_ || !planned_) {
        applied_.reset();
        return;
    }
    // A lock that is not granted in time ends the wait with 55P03, which is told as a busy store.
    const std::string timeout = fmt::format("{}ms", BusyTimeoutMs());
    Run("SELECT set_config('lock_timeout', $1, false)", {timeout.c_str()});
}

void PostgresDatabase::PlanOnce() {
    // A pooler answers the connection's start with a backend number of its own, and hands statements to
    // whichever server connection is free: the server's backend is another one then. Through it nothing is
    // kept on the server's connection.
    // Directly, a statement is planned once for the connection: the plans of the store's statements do not
    // depend on their values, and planning through the row-level security policies costs more than running
    // them.
    const std::string backend = std::to_string(PQbackendPID(connection_));
    const char* values[] = {backend.c_str()};
    Sending();
    PGresult* result = Check(ExecParams(
        connection_,
        "SELECT pg_backend_pid() <> $1::int, CASE WHEN pg_backend_pid() = $1::int THEN "
        "set_config('plan_cache_mode', 'force_generic_plan', false) END",
        1, nullptr, values, nullptr, nullptr, 0));
    pooled_ = PQntuples(result) == 1 && std::string_view(PQgetvalue(result, 0, 0)) == "t";
    PQclear(result);
    planned_ = true;
    if (pooled_) return;
    PQclear(Check(PrepareNamed(connection_, kScopeStatement,
                            "SELECT set_config('torvane.scope', $1, false), set_config('torvane.company', $2, false)",
                            2, nullptr)));
    ApplyBusyTimeout();
}

int32_t PostgresDatabase::SchemaVersion() {
    ApplyScope();
    PGresult* exists = Check(Exec(connection_, "SELECT to_regclass('torvane_schema') IS NOT NULL"));
    const bool found = PQntuples(exists) == 1 && std::string_view(PQgetvalue(exists, 0, 0)) == "t";
    PQclear(exists);
    if (!found) return 0;
    PGresult* version = Check(Exec(connection_, "SELECT max(FVersion) FROM torvane_schema"));
    const int32_t number = PQntuples(version) == 1 ? std::atoi(PQgetvalue(version, 0, 0)) : 0;
    PQclear(version);
    return number;
}

void PostgresDatabase::SetSchemaVersion(int32_t version) {
    const std::string text = std::to_string(version);
    Run("UPDATE torvane_schema SET FVersion = $1", {text.c_str()});
}

bool PostgresDatabase::HoldsTables() {
    PGresult* result =
        Check(Exec(connection_, "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() LIMIT 1"));
    const bool holds = PQntuples(result) > 0;
    PQclear(result);
    return holds;
}

Query PostgresDatabase::Prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        int paramCount = 0;
        const std::string text = PostgresSql(sql, paramCount);
        std::string name = fmt::format("t{}", cache_.size() + 1);
        if (pooled_) {
            pooledTexts_.emplace(name, text);
        } else {
            Sending();
            PQclear(Check(PrepareNamed(connection_, name.c_str(), text.c_str(), 0, nullptr)));
        }
        it = cache_.emplace(std::string(sql), std::make_unique<ServerStatement>(*this, std::move(name), paramCount))
                 .first;
    }
    ServerStatement& cached = *it->second;
    if (cached.InUse()) return Query(std::make_unique<ServerStatement>(*this, cached.Name(), cached.ParamCount()));
    cached.Take();
    return Query(cached);
}

void PostgresDatabase::Execute(std::string_view sql) {
    // Through a pooler, outside a transaction, the settings and the text are one implicit transaction.
    const std::string settings = BetweenPooledTransactions() ? PooledSettings() + ";\n" : std::string();
    ApplyScope();
    Sending();
    // Administration's texts (a migration may rewrite or index a large table) get longer than the busy
    // timeout; the server's lock timeout still ends their lock waits.
    PQclear(Check(Await(PQsendQuery(connection_, (settings + std::string(sql)).c_str()),
                        std::max(BusyTimeoutMs(), kAdministrationAnswerMs))));
}

void PostgresDatabase::Begin() {
    if (pooled_) {
        Sending();
        PQclear(Check(Exec(connection_, ("BEGIN;\n" + PooledSettings()).c_str())));
        applied_ = Scope();
        return;
    }
    ApplyScope();
    Sending();
    PQclear(Check(Exec(connection_, "BEGIN")));
}

void PostgresDatabase::Commit() {
    // Through a pooler the settings end with the transaction.
    if (pooled_) applied_.reset();
    Sending();
    PQclear(Check(Exec(connection_, "COMMIT")));
}

void PostgresDatabase::Rollback() noexcept {
    // A setting changed inside the transaction goes back with it.
    applied_.reset();
    if (silent_ || PQstatus(connection_) != CONNECTION_OK || PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    try {
        PQclear(Exec(connection_, "ROLLBACK"));
    } catch (...) {
        // The server stopped answering: the connection is given up, and its transaction ends with it.
    }
}

}  // namespace torvane::suite
