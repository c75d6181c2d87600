#include "suite/objects/sessions.h"

#include <sodium.h>

#include <cmath>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/i18n/suite_text.h"
#include "suite/objects/passwords.h"
#include "suite/objects/property_store.h"
#include "suite/objects/session_string.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr size_t kTokenBytes = 32;

Bytes TokenHash(std::string_view token) {
    RequireSodium();
    Bytes hash(crypto_generichash_BYTES);
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hash;
}

std::string NewToken() {
    RequireSodium();
    unsigned char random[kTokenBytes];
    randombytes_buf(random, sizeof random);
    char hex[kTokenBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    sodium_memzero(random, sizeof random);
    return hex;
}

[[noreturn]] void RefuseSession() {
    RaiseSuiteError(suite_errc::kSessionInvalid, SuiteText("会话无效或已过期，请重新登录。"));
}

// The user's granted codes are few; reading them all is one probe of the key, cheaper than asking SQL for one
// of seven codes.
bool HoldsRight(Database& database, int64_t userId, const Right& needed) {
    auto query = database.Prepare("SELECT FRightCode FROM user_rights WHERE FUserID = ?1");
    query.Bind(1, userId);
    while (query.Next()) {
        const int64_t code = query.Int(0);
        if (code == needed.code) return true;
        if (needed.code == right::kView.code)
            for (const Right& any : kRights)
                if (code == any.code) return true;
    }
    return false;
}

[[noreturn]] void RefuseRight(const Right& needed) {
    RaiseSuiteError(suite_errc::kRightRefused,
                    fmt::format(fmt::runtime(SuiteText("您没有{0}的权限（{1}，权限代码 {2}）。")), SuiteText(needed.act),
                                needed.name, needed.code));
}

std::optional<SessionInfo> FindSession(Database& database, std::string_view token) {
    auto query = database.Prepare(
        "SELECT u.FUserID, u.FName, u.FCompanyNum, s.FLanguage FROM sessions s JOIN users u ON u.FUserID = s.FUserID "
        "WHERE s.FTokenHash = ?1 AND s.FExpires > ?2");
    query.Bind(1, TokenHash(token)).Bind(2, ClockSeconds());
    if (!query.Next()) return std::nullopt;
    return SessionInfo{query.Int(0), query.Text(1), query.Text(2), query.Text(3)};
}

}  // namespace

int64_t ClockSeconds() { return std::llround(Now().Serial() * 86400.0); }

Session Session::Open(const std::string& propsString) {
    const auto parsed = ParseSessionString(propsString);
    if (!parsed) RefuseSession();
    StoreLease lease = OpenStore(parsed->store);
    // A session that its connection served last is found within that company's scope, which the server then
    // keeps; any other is looked for in the whole suite.
    std::optional<SessionInfo> info;
    if (const StoreScope last = lease->LastScope(); last != StoreScope::WholeSuite()) {
        lease->SetScope(last);
        info = FindSession(*lease, parsed->token);
        lease->SetScope(StoreScope::WholeSuite());
    }
    if (!info) info = FindSession(*lease, parsed->token);
    if (!info) RefuseSession();
    // From here on the call works within its company: on a server store the server holds it there too.
    lease->SetScope(StoreScope::Company(info->companyNum));
    return Session(std::move(lease), std::move(*info));
}

Session Session::Open(const std::string& propsString, const Right& needed) {
    Session session = Open(propsString);
    if (!HoldsRight(session.Db(), session.Info().userId, needed)) RefuseRight(needed);
    return session;
}

std::string Login(const std::string& storePath, const std::string& userName, const std::string& password,
                  const std::string& language) {
    const std::string code = language.empty() ? std::string("CHS") : language;
    // Either would end its entry of the session string early.
    if (code.find(';') != std::string::npos || code.find('=') != std::string::npos)
        RaiseSuiteError(suite_errc::kBadInput, "a language code may not hold \";\" or \"=\"");
    if (storePath.find(';') != std::string::npos)
        RaiseSuiteError(suite_errc::kBadInput, "a store path may not hold \";\"");
    StoreLease lease = OpenStore(storePath);
    Database& database = *lease;
    int64_t userId = 0;
    std::string hash;
    {
        auto query = database.Prepare("SELECT FUserID, FPasswordHash FROM users WHERE FName = ?1");
        query.Bind(1, userName);
        if (query.Next()) userId = query.Int(0), hash = query.Text(1);
    }
    // An unknown name costs the same work as a wrong password, so that the time of a refusal does not tell
    // which names are users.
    if (userId == 0) (void)HashPassword(password.empty() ? std::string_view("-") : std::string_view(password));
    if (userId == 0 || !VerifyPassword(hash, password))
        RaiseSuiteError(suite_errc::kSessionInvalid, SuiteText("用户名或密码不正确。"));

    const std::string token = NewToken();
    const int64_t now = ClockSeconds();
    const int64_t expires = now + int64_t{60} * SessionLifetimeMinutes(database);
    database.Transaction([&] {
        database.Prepare("DELETE FROM sessions WHERE FExpires <= ?1").Bind(1, now).Run();
        database.Prepare("INSERT INTO sessions(FTokenHash, FUserID, FLanguage, FCreated, FExpires) VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(1, TokenHash(token))
            .Bind(2, userId)
            .Bind(3, code)
            .Bind(4, now)
            .Bind(5, expires)
            .Run();
    });
    std::string propsString = MakeSessionString({storePath, token, code});
    PublishProcessProperty(kPropsStringProperty, propsString);
    PublishProcessProperty(kLanguageProperty, code);
    return propsString;
}

void EndSession(const std::string& propsString) {
    if (const auto parsed = ParseSessionString(propsString)) {
        StoreLease lease = OpenStore(parsed->store);
        lease->Prepare("DELETE FROM sessions WHERE FTokenHash = ?1").Bind(1, TokenHash(parsed->token)).Run();
    }
}

void Logout(const std::string& propsString) {
    EndSession(propsString);
    PublishProcessProperty(kPropsStringProperty, Variant());
    PublishProcessProperty(kLanguageProperty, Variant());
}

bool SessionHoldsRight(const std::string& propsString, int32_t rightCode) {
    try {
        const auto parsed = ParseSessionString(propsString);
        if (!parsed) return false;
        StoreLease lease = OpenStore(parsed->store);
        auto query = lease->Prepare(
            "SELECT 1 FROM sessions s JOIN user_rights r ON r.FUserID = s.FUserID "
            "WHERE s.FTokenHash = ?1 AND s.FExpires > ?2 AND r.FRightCode = ?3");
        query.Bind(1, TokenHash(parsed->token)).Bind(2, ClockSeconds()).Bind(3, rightCode);
        return query.Next();
    } catch (const std::exception&) {
        // A store that cannot be read grants nothing.
        return false;
    }
}

}  // namespace torvane::suite
