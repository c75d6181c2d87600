#include "suite/store/settings.h"

#include <charconv>

#include <fmt/format.h>

#include "suite/store/database.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

std::filesystem::path Directory(Database& database, std::string_view key, std::string_view besideStore) {
    if (auto value = ReadSetting(database, key); value && !value->empty()) return *value;
    return std::filesystem::path(database.Path()).parent_path() / besideStore;
}

int32_t Number(Database& database, std::string_view key, int32_t fallback) {
    const auto value = ReadSetting(database, key);
    if (!value) return fallback;
    int32_t number = 0;
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (ec != std::errc() || end != value->data() + value->size() || number <= 0)
        RaiseSuiteError(suite_errc::kStoreFailed,
                        fmt::format("setting {} of the store holds \"{}\", which is no positive number", key, *value));
    return number;
}

}  // namespace

std::optional<std::string> ReadSetting(Database& database, std::string_view key) {
    auto query = database.Prepare("SELECT FValue FROM settings WHERE FKey = ?1");
    query.Bind(1, key);
    if (!query.Next()) return std::nullopt;
    return query.Text(0);
}

void WriteSetting(Database& database, std::string_view key, std::string_view value) {
    if (!IsKnownSetting(key)) RaiseSuiteError(suite_errc::kBadInput, fmt::format("there is no setting named {}", key));
    auto query = database.Prepare(
        "INSERT INTO settings(FKey, FValue) VALUES(?1, ?2) ON CONFLICT(FKey) DO UPDATE SET FValue = excluded.FValue");
    query.Bind(1, key).Bind(2, value).Run();
}

bool IsKnownSetting(std::string_view key) {
    for (std::string_view known : {setting::kInboxDirectory, setting::kOutboxDirectory,
                                   setting::kSessionLifetimeMinutes, setting::kBusyTimeoutMs})
        if (known == key) return true;
    return false;
}

std::filesystem::path InboxDirectory(Database& database) { return Directory(database, setting::kInboxDirectory, "inbox"); }
std::filesystem::path OutboxDirectory(Database& database) {
    return Directory(database, setting::kOutboxDirectory, "outbox");
}
int32_t SessionLifetimeMinutes(Database& database) {
    return Number(database, setting::kSessionLifetimeMinutes, kDefaultSessionLifetimeMinutes);
}
int32_t BusyTimeoutMs(Database& database) { return Number(database, setting::kBusyTimeoutMs, kDefaultBusyTimeoutMs); }

}  // namespace torvane::suite
