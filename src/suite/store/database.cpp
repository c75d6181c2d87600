#include "suite/store/database.h"

#include <sqlite3.h>

#include <filesystem>

#include <fmt/format.h>

#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

void RaiseSuiteError(int32_t number, std::string description, std::string source) {
    throw ComError(number, std::move(description), std::move(source));
}

Query::Query(Database& database, sqlite3_stmt* statement, bool* inUse, bool owned)
    : database_(&database), statement_(statement), inUse_(inUse), owned_(owned) {}

Query::Query(Query&& other) noexcept
    : database_(other.database_), statement_(other.statement_), inUse_(other.inUse_), owned_(other.owned_) {
    other.statement_ = nullptr;
    other.inUse_ = nullptr;
}

Query::~Query() {
    if (!statement_) return;
    if (owned_) {
        sqlite3_finalize(statement_);
        return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *inUse_ = false;
}

Query& Query::Bind(int index, int64_t value) {
    if (int rc = sqlite3_bind_int64(statement_, index, value); rc != SQLITE_OK) database_->Fail(rc);
    return *this;
}

Query& Query::Bind(int index, double value) {
    if (int rc = sqlite3_bind_double(statement_, index, value); rc != SQLITE_OK) database_->Fail(rc);
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    if (int rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        database_->Fail(rc);
    return *this;
}

Query& Query::Bind(int index, const Bytes& blob) {
    // An empty blob is still a blob, not NULL: sqlite3_bind_blob64 takes a null pointer as NULL.
    static const uint8_t kNothing = 0;
    const void* data = blob.empty() ? &kNothing : blob.data();
    if (int rc = sqlite3_bind_blob64(statement_, index, data, blob.size(), SQLITE_TRANSIENT); rc != SQLITE_OK)
        database_->Fail(rc);
    return *this;
}

Query& Query::BindNull(int index) {
    if (int rc = sqlite3_bind_null(statement_, index); rc != SQLITE_OK) database_->Fail(rc);
    return *this;
}

Query& Query::Bind(int index, const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null: return BindNull(index);
        case VarType::Integer: return Bind(index, static_cast<int64_t>(value.IntegerValue()));
        case VarType::Long: return Bind(index, static_cast<int64_t>(value.LongValue()));
        case VarType::Boolean: return Bind(index, static_cast<int64_t>(value.BoolValue() ? -1 : 0));
        case VarType::Double: return Bind(index, value.DoubleValue());
        case VarType::String: return Bind(index, std::string_view(value.StringValue()));
        case VarType::Bytes: return Bind(index, value.BytesValue());
        default: RaiseSuiteError(suite_errc::kBadInput, "this kind of value cannot be stored: " + DebugText(value));
    }
}

bool Query::Next() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    database_->Fail(rc);
}

void Query::Run() {
    while (Next()) {
    }
}

bool Query::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
int64_t Query::Int(int column) const { return sqlite3_column_int64(statement_, column); }
double Query::Double(int column) const { return sqlite3_column_double(statement_, column); }

std::string Query::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

Bytes Query::Blob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? Bytes(data, data + size) : Bytes();
}

Database::Database(Key, sqlite3* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

Database::~Database() {
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached->statement);
    sqlite3_close_v2(handle_);
}

std::unique_ptr<Database> Database::Open(const std::string& path, Mode mode, int busyTimeoutMs) {
    std::error_code missing;
    if (mode == Mode::OpenExisting && !std::filesystem::is_regular_file(path, missing))
        throw StoreError(StoreFault::kMissing, {path});
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    auto database = std::make_unique<Database>(Key{}, handle, path);
    if (rc != SQLITE_OK) database->Fail(rc);
    sqlite3_extended_result_codes(handle, 1);
    database->SetBusyTimeout(busyTimeoutMs);
    // A store gets its schema as it is made, so a database without one (an empty file, another program's
    // database named by mistake) is no store: it is left exactly as it is, its journal mode included.
    if (mode == Mode::OpenExisting && database->SchemaVersion() == 0)
        throw StoreError(StoreFault::kMissing, {path});
    // WAL lets readers go on while one writer saves; FULL makes a save that returned survive a power cut.
    database->Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    return database;
}

void Database::SetBusyTimeout(int busyTimeoutMs) { sqlite3_busy_timeout(handle_, busyTimeoutMs); }

int32_t Database::SchemaVersion() {
    auto query = Prepare("PRAGMA user_version");
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

Query Database::Prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        auto cached = std::make_unique<Cached>();
        if (int rc = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &cached->statement, nullptr);
            rc != SQLITE_OK)
            Fail(rc);
        it = cache_.emplace(std::string(sql), std::move(cached)).first;
    }
    Cached& cached = *it->second;
    if (cached.inUse) {
        // The same statement is still being stepped further up the call: use a fresh one for this use.
        sqlite3_stmt* statement = nullptr;
        if (int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
            rc != SQLITE_OK)
            Fail(rc);
        return Query(*this, statement, nullptr, true);
    }
    cached.inUse = true;
    return Query(*this, cached.statement, &cached.inUse, false);
}

void Database::Execute(std::string_view sql) {
    const std::string text(sql);
    if (int rc = sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(rc);
}

void Database::Begin() {
    Execute("BEGIN IMMEDIATE");
    ++transactionDepth_;
}

void Database::Commit() {
    Execute("COMMIT");
    --transactionDepth_;
}

void Database::Rollback() noexcept {
    --transactionDepth_;
    // After some errors SQLite has rolled back already; then there is nothing to undo.
    if (!sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(handle_); }
int Database::Changes() const { return sqlite3_changes(handle_); }

void Database::Fail(int code) const {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw StoreError(StoreFault::kBusy);
    const char* detail = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
    if (primary == SQLITE_CONSTRAINT)
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("store {} refused the change: {}", FileName(path_), detail));
    RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("store {}: {}", FileName(path_), detail));
}

}  // namespace torvane::suite
