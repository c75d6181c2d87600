#include "suite/store/store_copy.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "suite/store/schema.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"

namespace torvane::suite {
namespace {

enum class Kind { Int, Real, Text, Blob };

struct Column {
    const char* name;
    Kind kind;
};

struct TableSpec {
    const char* name;
    std::vector<Column> columns;
    int workbookColumn = -1;  // the column that holds a stored workbook
};

// Every table of the store with data worth moving, parents before the tables that refer to them. A new table
// of a migration belongs here too: the copy refuses a store with a table it does not know.
const std::vector<TableSpec>& Tables() {
    static const std::vector<TableSpec> tables = {
        {"settings", {{"FKey", Kind::Text}, {"FValue", Kind::Text}}},
        {"companies", {{"FNumber", Kind::Text}, {"FName", Kind::Text}, {"FParentNum", Kind::Text}}},
        {"users",
         {{"FUserID", Kind::Int}, {"FName", Kind::Text}, {"FPasswordHash", Kind::Text}, {"FCompanyNum", Kind::Text},
          {"FLanguage", Kind::Text}}},
        {"user_rights", {{"FUserID", Kind::Int}, {"FRightCode", Kind::Int}}},
        {"currencies", {{"FCurrencyID", Kind::Int}, {"FNumber", Kind::Text}, {"FName", Kind::Text}}},
        {"templates", {{"FRptGroupID", Kind::Int}, {"FRptGroupNum", Kind::Text}}},
        {"catalogue",
         {{"FCompanyNum", Kind::Text}, {"FRptGroupID", Kind::Int}, {"FRptGroupNum", Kind::Text}, {"FRptGroupName", Kind::Text},
          {"FCycleID", Kind::Int}, {"FBaseRptStyle", Kind::Int}, {"FIsModule", Kind::Int}, {"FUptDate", Kind::Text},
          {"FRptType", Kind::Int}, {"FRptContent", Kind::Blob}},
         9},
        {"deleted_templates",
         {{"FCompanyNum", Kind::Text}, {"FRptGroupID", Kind::Int}, {"FRptGroupNum", Kind::Text}, {"FRptGroupName", Kind::Text},
          {"FCycleID", Kind::Int}, {"FBaseRptStyle", Kind::Int}, {"FDeleted", Kind::Text}}},
        {"company_keys",
         {{"FKeyID", Kind::Text}, {"FOrigin", Kind::Text}, {"FCompanyNum", Kind::Text}, {"FSignKey", Kind::Text},
          {"FBoxKey", Kind::Text}, {"FCurrent", Kind::Int}, {"FCreated", Kind::Text}}},
        {"received_packages",
         {{"FDigest", Kind::Text}, {"FKind", Kind::Text}, {"FSender", Kind::Text}, {"FReceiver", Kind::Text},
          {"FFile", Kind::Text}, {"FReceived", Kind::Text}}},
        {"report_data",
         {{"FRptID", Kind::Int}, {"FRptGroupID", Kind::Int}, {"FRptType", Kind::Int}, {"FCompanyNum", Kind::Text},
          {"FCurrencyID", Kind::Int}, {"FYear", Kind::Int}, {"FPeriod", Kind::Int}, {"FDay", Kind::Text},
          {"FIsChecked", Kind::Int}, {"FSaved", Kind::Text}, {"FRptContent", Kind::Blob}},
         10},
        {"profile", {{"FCompanyNum", Kind::Text}, {"FKey", Kind::Text}, {"FValue", Kind::Text}}},
        {"item_data",
         {{"FCompanyNum", Kind::Text}, {"FItemNum", Kind::Text}, {"FCurrencyNum", Kind::Text}, {"FDataClass", Kind::Int},
          {"FYear", Kind::Int}, {"FPeriod", Kind::Int}, {"FDay", Kind::Text}, {"FYearBeginAmount", Kind::Real},
          {"FYearBeginAccuAmount", Kind::Real}, {"FAmount", Kind::Real}, {"FAccuAmount", Kind::Real}}},
        {"relations",
         {{"FRelationID", Kind::Int}, {"FNumber", Kind::Text}, {"FName", Kind::Text}, {"FLeftRptNum", Kind::Text},
          {"FLeftSheet", Kind::Text}, {"FLeftCell", Kind::Text}, {"FOperator", Kind::Text}, {"FRightRptNum", Kind::Text},
          {"FRightSheet", Kind::Text}, {"FRightCell", Kind::Text}, {"FTolerance", Kind::Real}}},
        {"submission_events",
         {{"FEventID", Kind::Int}, {"FCompanyNum", Kind::Text}, {"FRptGroupID", Kind::Int}, {"FCurrencyID", Kind::Int},
          {"FYear", Kind::Int}, {"FPeriod", Kind::Int}, {"FDay", Kind::Text}, {"FState", Kind::Text},
          {"FRevision", Kind::Int}, {"FForced", Kind::Int}, {"FNote", Kind::Text}, {"FActorNum", Kind::Text},
          {"FBy", Kind::Text}, {"FAt", Kind::Text}}},
        {"report_revisions",
         {{"FCompanyNum", Kind::Text}, {"FRptGroupID", Kind::Int}, {"FCurrencyID", Kind::Int}, {"FYear", Kind::Int},
          {"FPeriod", Kind::Int}, {"FDay", Kind::Text}, {"FRevision", Kind::Int}, {"FDigest", Kind::Text},
          {"FRptContent", Kind::Blob}},
         8},
    };
    return tables;
}

// Tables that the copy leaves behind on purpose: the sessions, and the store's and each engine's own
// bookkeeping (the target's catalogue version moves on by itself as the templates go in, and a server keeps
// its users' logins as the users go in).
bool IsLeftBehind(std::string_view table) {
    return table == "sessions" || table == "torvane_schema" || table == "sqlite_sequence" ||
           table == "catalogue_version" || table == "torvane_logins";
}

using Value = std::variant<std::monostate, int64_t, double, std::string, Bytes>;
using Hash = std::array<uint8_t, crypto_generichash_BYTES>;

std::vector<Value> ReadRow(const Query& query, const TableSpec& spec) {
    std::vector<Value> row;
    row.reserve(spec.columns.size());
    for (int c = 0; c < static_cast<int>(spec.columns.size()); ++c) {
        if (query.IsNull(c)) {
            row.emplace_back();
            continue;
        }
        switch (spec.columns[c].kind) {
            case Kind::Int: row.emplace_back(query.Int(c)); break;
            case Kind::Real: row.emplace_back(query.Double(c)); break;
            case Kind::Text: row.emplace_back(query.Text(c)); break;
            case Kind::Blob: row.emplace_back(query.Blob(c)); break;
        }
    }
    return row;
}

void Feed(crypto_generichash_state& state, const void* data, size_t size) {
    crypto_generichash_update(&state, static_cast<const unsigned char*>(data), size);
}

// Each value with its kind and length, so that no two different rows make the same bytes.
Hash HashRow(const std::vector<Value>& row) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    for (const Value& value : row) {
        const char kind = "nirtb"[value.index()];
        Feed(state, &kind, 1);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double>) {
                    Feed(state, &v, sizeof v);
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    const uint64_t size = v.size();
                    Feed(state, &size, sizeof size);
                    Feed(state, v.data(), v.size());
                }
            },
            value);
    }
    Hash hash;
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

// A checksum that does not depend on the order of the rows, which the engines sort differently.
std::string Checksum(std::vector<Hash> hashes) {
    std::sort(hashes.begin(), hashes.end());
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    for (const Hash& hash : hashes) Feed(state, hash.data(), hash.size());
    Hash total;
    crypto_generichash_final(&state, total.data(), total.size());
    char hex[2 * 16 + 1];
    sodium_bin2hex(hex, sizeof hex, total.data(), 16);
    return hex;
}

struct Tally {
    std::vector<Hash> rows;
    std::vector<Hash> workbooks;
};

std::string ColumnList(const TableSpec& spec) {
    std::string list;
    for (const auto& column : spec.columns) list += (list.empty() ? "" : ", ") + std::string(column.name);
    return list;
}

void Take(Tally& tally, const TableSpec& spec, const std::vector<Value>& row) {
    tally.rows.push_back(HashRow(row));
    if (spec.workbookColumn >= 0) tally.workbooks.push_back(HashRow({row[spec.workbookColumn]}));
}

Tally ReadBack(Database& database, const TableSpec& spec) {
    Tally tally;
    auto query = database.Prepare(fmt::format("SELECT {} FROM {}", ColumnList(spec), spec.name));
    while (query.Next()) Take(tally, spec, ReadRow(query, spec));
    return tally;
}

std::set<std::string> TableNames(Database& database) {
    auto query = database.Prepare(database.Kind() == Engine::Sqlite
                                      ? "SELECT name FROM sqlite_master WHERE type = 'table'"
                                      : "SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = current_schema()");
    std::set<std::string> names;
    while (query.Next()) names.insert(query.Text(0));
    return names;
}

void RequireKnownTables(Database& database) {
    for (const auto& name : TableNames(database)) {
        const bool known = IsLeftBehind(name) || std::any_of(Tables().begin(), Tables().end(),
                                                             [&](const TableSpec& spec) { return name == spec.name; });
        if (!known)
            RaiseSuiteError(suite_errc::kStoreFailed,
                            fmt::format("store {} has a table {} that this program cannot copy", database.Location(), name));
    }
}

// The target must take the whole store: no tables at all, or a store of this schema without any rows.
bool RequireEmptyTarget(Database& target) {
    const int32_t version = target.SchemaVersion();
    if (version == 0) {
        if (target.HoldsTables())
            RaiseSuiteError(suite_errc::kBadInput,
                            fmt::format("{} holds tables of another program; the copy needs an empty database", target.Location()));
        return true;
    }
    RequireCurrentSchema(target);
    RequireKnownTables(target);
    for (const auto& spec : Tables()) {
        auto query = target.Prepare(fmt::format("SELECT 1 FROM {} LIMIT 1", spec.name));
        if (query.Next())
            RaiseSuiteError(suite_errc::kBadInput,
                            fmt::format("the store {} holds data already ({}); the copy needs an empty one",
                                        target.Location(), spec.name));
    }
    return false;
}

// Ids that the target hands out next must follow the copied ones, and a template id is never handed out
// twice, also not one that kept data or a deleted template remembers.
void AdvanceIds(Database& target) {
    auto highest = target.Prepare(
        "SELECT max(m) FROM (SELECT max(FRptGroupID) AS m FROM templates UNION ALL SELECT max(FRptGroupID) FROM "
        "deleted_templates UNION ALL SELECT max(FRptGroupID) FROM report_data) AS ids");
    const bool any = highest.Next() && !highest.IsNull(0);
    const int64_t templateId = any ? highest.Int(0) : 0;
    highest.Run();
    if (target.Kind() == Engine::Sqlite) {
        target.Prepare("DELETE FROM sqlite_sequence WHERE name = 'templates'").Run();
        if (any) target.Prepare("INSERT INTO sqlite_sequence(name, seq) VALUES('templates', ?1)").Bind(1, templateId).Run();
        return;
    }
    if (any)
        target.Prepare("SELECT setval(pg_get_serial_sequence('templates', 'frptgroupid'), ?1)").Bind(1, templateId).Run();
    for (const auto& [table, column] : {std::pair{"users", "FUserID"}, {"report_data", "FRptID"}, {"relations", "FRelationID"},
                                   {"submission_events", "FEventID"}})
        target
            .Prepare(fmt::format("SELECT setval(pg_get_serial_sequence('{0}', lower('{1}')), max({1})) FROM {0} "
                                 "HAVING count(*) > 0",
                                 table, column))
            .Run();
}

}  // namespace

StoreCopy CopyStore(const std::string& from, const std::string& to) {
    if (from == to) RaiseSuiteError(suite_errc::kBadInput, "a store cannot be copied into itself");
    StoreLease source = OpenStore(from);
    RequireKnownTables(*source);
    StoreLease target = OpenBareDatabase(to);
    StoreCopy copy;
    source->Transaction([&] {
        // One view of the source for the whole copy, whatever others save meanwhile.
        if (source->Kind() == Engine::Postgresql) source->Execute("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        target->Transaction([&] {
            if (RequireEmptyTarget(*target)) MigrateSchema(*target);
            Tally workbooks;
            for (const auto& spec : Tables()) {
                const std::string columns = ColumnList(spec);
                std::string markers;
                for (size_t c = 1; c <= spec.columns.size(); ++c) markers += fmt::format("{}?{}", c > 1 ? ", " : "", c);
                const std::string insert = fmt::format("INSERT INTO {} ({}) VALUES({})", spec.name, columns, markers);
                const bool companies = std::string_view(spec.name) == "companies";
                Tally read;
                std::vector<std::pair<std::string, std::string>> parents;
                auto rows = source->Prepare(fmt::format("SELECT {} FROM {}", columns, spec.name));
                while (rows.Next()) {
                    std::vector<Value> row = ReadRow(rows, spec);
                    Take(read, spec, row);
                    // A company's parent may come after it: the parents are set once every company is there.
                    if (companies && std::holds_alternative<std::string>(row[2]))
                        parents.emplace_back(std::get<std::string>(row[0]), std::get<std::string>(std::exchange(row[2], {})));
                    auto put = target->Prepare(insert);
                    for (size_t c = 0; c < row.size(); ++c)
                        std::visit(
                            [&](const auto& v) {
                                const int index = static_cast<int>(c) + 1;
                                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) put.BindNull(index);
                                else put.Bind(index, v);
                            },
                            row[c]);
                    put.Run();
                }
                for (const auto& [number, parent] : parents)
                    target->Prepare("UPDATE companies SET FParentNum = ?2 WHERE FNumber = ?1").Bind(1, number).Bind(2, parent).Run();
                const Tally written = ReadBack(*target, spec);
                const std::string checksum = Checksum(read.rows);
                if (written.rows.size() != read.rows.size() || Checksum(written.rows) != checksum ||
                    Checksum(written.workbooks) != Checksum(read.workbooks))
                    RaiseSuiteError(suite_errc::kStoreFailed,
                                    fmt::format("the copy of {} into {} differs from its source; nothing was copied",
                                                spec.name, target->Location()));
                copy.tables.push_back({spec.name, static_cast<int64_t>(read.rows.size()), checksum});
                workbooks.workbooks.insert(workbooks.workbooks.end(), read.workbooks.begin(), read.workbooks.end());
            }
            AdvanceIds(*target);
            copy.workbooks = static_cast<int64_t>(workbooks.workbooks.size());
            copy.workbookChecksum = Checksum(workbooks.workbooks);
        });
    });
    return copy;
}

}  // namespace torvane::suite
