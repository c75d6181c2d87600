#include "suite/store/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>

#include <fmt/format.h>

#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The empty file of a new store, mode 0600 whatever the umask; a file that is there already (a bare database
// that a copy fills) stays as it is.
void CreatePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;
        if (errno == ENOSPC || errno == EDQUOT) throw StoreError(StoreFault::kDiskFull, {path});
        if (errno == ENOENT || errno == ENOTDIR)
            throw StoreError(StoreFault::kNoFolder, {path, std::filesystem::path(path).parent_path().string()});
        throw StoreError(StoreFault::kWriteFailed, {path, std::strerror(errno)});
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

}  // namespace

// A statement of the cache, or one made for a single use while the cached one is still being stepped.
class SqliteDatabase::CachedStatement final : public Statement {
public:
    CachedStatement(SqliteDatabase& database, sqlite3_stmt* statement) : database_(database), statement_(statement) {}
    ~CachedStatement() override { sqlite3_finalize(statement_); }

    bool InUse() const { return inUse_; }
    bool ReadOnly() const { return sqlite3_stmt_readonly(statement_) != 0; }
    void Take() { inUse_ = true; }

    void BindInt(int index, int64_t value) override { Check(sqlite3_bind_int64(statement_, index, value)); }
    void BindDouble(int index, double value) override { Check(sqlite3_bind_double(statement_, index, value)); }
    void BindText(int index, std::string_view text) override {
        Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void BindBlob(int index, const Bytes& blob) override {
        // An empty blob is still a blob, not NULL: sqlite3_bind_blob64 takes a null pointer as NULL.
        static const uint8_t kNothing = 0;
        const void* data = blob.empty() ? &kNothing : blob.data();
        Check(sqlite3_bind_blob64(statement_, index, data, blob.size(), SQLITE_TRANSIENT));
    }
    void BindNull(int index) override { Check(sqlite3_bind_null(statement_, index)); }

    bool Next() override {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        database_.Fail(rc);
    }

    bool IsNull(int column) const override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    int64_t Int(int column) const override { return sqlite3_column_int64(statement_, column); }
    double Double(int column) const override { return sqlite3_column_double(statement_, column); }
    std::string Text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    Bytes Blob(int column) const override {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return data ? Bytes(data, data + size) : Bytes();
    }

    void Release() noexcept override {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        inUse_ = false;
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) database_.Fail(rc);
    }

    SqliteDatabase& database_;
    sqlite3_stmt* statement_;
    bool inUse_ = false;
};

SqliteDatabase::SqliteDatabase(Key, sqlite3* handle, std::string path)
    : Database(std::move(path)), handle_(handle), serial_(NextSerial()) {}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_finalize(snapshotHolder_);
    cache_.clear();
    sqlite3_close_v2(handle_);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::string& path, Mode mode, int busyTimeoutMs) {
    std::error_code missing;
    if (mode == Mode::OpenExisting && !std::filesystem::is_regular_file(path, missing))
        throw StoreError(StoreFault::kMissing, {path});
    // A new store holds every company's figures and the password hashes: it is made for its owner alone, and
    // SQLite gives its journal files the mode of the store.
    if (mode == Mode::Create) CreatePrivateFile(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    auto database = std::make_unique<SqliteDatabase>(Key{}, handle, path);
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

std::filesystem::path SqliteDatabase::Folder() const { return std::filesystem::path(Location()).parent_path(); }

void SqliteDatabase::ApplyBusyTimeout() { sqlite3_busy_timeout(handle_, BusyTimeoutMs()); }

int32_t SqliteDatabase::SchemaVersion() {
    auto query = Prepare("PRAGMA user_version");
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

void SqliteDatabase::SetSchemaVersion(int32_t version) { Execute(fmt::format("PRAGMA user_version={}", version)); }

bool SqliteDatabase::HoldsTables() {
    auto query = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1");
    return query.Next();
}

Query SqliteDatabase::Prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (int rc = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
            rc != SQLITE_OK)
            Fail(rc);
        it = cache_.emplace(std::string(sql), std::make_unique<CachedStatement>(*this, statement)).first;
    }
    CachedStatement& cached = *it->second;
    // A statement that writes runs outside the snapshot, as it always has, in a transaction of its own.
    if (InSnapshot() && !cached.ReadOnly()) EndSnapshot();
    if (cached.InUse()) {
        // The same statement is still being stepped further up the call: use a fresh one for this use.
        sqlite3_stmt* statement = nullptr;
        if (int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
            rc != SQLITE_OK)
            Fail(rc);
        return Query(std::make_unique<CachedStatement>(*this, statement));
    }
    cached.Take();
    return Query(cached);
}

void SqliteDatabase::Execute(std::string_view sql) {
    const std::string text(sql);
    if (int rc = sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(rc);
}

void SqliteDatabase::Begin() { Execute("BEGIN IMMEDIATE"); }

// A statement that has read and is not yet reset holds its read transaction open, and every statement after it
// reads in the same one: the snapshot is one step of a read of the file's header, and its end that
// statement's reset, where BEGIN, a first read and COMMIT would cost three statements.
void SqliteDatabase::BeginReadSnapshot() {
    if (!snapshotHolder_) {
        if (int rc = sqlite3_prepare_v3(handle_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT,
                                        &snapshotHolder_, nullptr);
            rc != SQLITE_OK)
            Fail(rc);
    }
    if (int rc = sqlite3_step(snapshotHolder_); rc != SQLITE_ROW) {
        sqlite3_reset(snapshotHolder_);
        Fail(rc);
    }
}

// A statement still being stepped keeps its own reads going after the reset, until it is done.
void SqliteDatabase::EndReadSnapshot() noexcept { sqlite3_reset(snapshotHolder_); }

std::optional<StoreMark> SqliteDatabase::Mark() {
    if (!InSnapshot()) return std::nullopt;
    unsigned dataVersion = 0;
    if (sqlite3_txn_state(handle_, "main") != SQLITE_TXN_READ ||
        sqlite3_file_control(handle_, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion) != SQLITE_OK)
        return std::nullopt;
    return StoreMark{serial_, dataVersion};
}
void SqliteDatabase::Commit() { Execute("COMMIT"); }

void SqliteDatabase::Rollback() noexcept {
    // After some errors SQLite has rolled back already; then there is nothing to undo.
    if (!sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqliteDatabase::Changes() const { return sqlite3_changes(handle_); }

void SqliteDatabase::Fail(int code) const {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) RaiseBusy();
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && handle_ && sqlite3_system_errno(handle_) == ENOSPC))
        throw StoreError(StoreFault::kDiskFull, {Location()});
    // SQLite's own words stay in the diagnostic, for logs and tests; the person reads the store's.
    const char* detail = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
    if (primary == SQLITE_CONSTRAINT) throw StoreError(StoreFault::kRefused, {FileName(Location()), "", detail});
    if (primary == SQLITE_NOTADB) throw StoreError(StoreFault::kNotAStore, {Location(), "", detail});
    throw StoreError(StoreFault::kFailed, {FileName(Location()), std::to_string(code), detail});
}

}  // namespace torvane::suite
