#include "suite/objects/sessions.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/calls/property_store.h"
#include "suite/calls/session_string.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/passwords.h"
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

// User names are equal without regard to the letter case of their Latin letters, as the store compares them.
bool SameNameAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

[[noreturn]] void RefuseSession() {
    RaiseSuiteError(suite_errc::kSessionInvalid, SuiteText("会话无效或已过期，请重新登录。"));
}

// Whether the granted codes hold the right: the view right is held with any right of the module.
bool HoldsRight(const std::vector<int64_t>& granted, const Right& needed) {
    for (const int64_t code : granted) {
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

// What a session string names: the store, and the token by its hash as the store keeps it. The component
// passes the same session string to every call, so the last one is kept read.
struct NamedSession {
    std::string propsString;
    std::string store;
    Bytes tokenHash;
};

std::shared_ptr<const NamedSession> ReadSessionString(const std::string& propsString) {
    static std::mutex mutex;
    static std::shared_ptr<const NamedSession> last;
    {
        std::lock_guard lock(mutex);
        if (last && last->propsString == propsString) return last;
    }
    const auto parsed = ParseSessionString(propsString);
    if (!parsed) return nullptr;
    auto named = std::make_shared<const NamedSession>(NamedSession{propsString, parsed->store, TokenHash(parsed->token)});
    std::lock_guard lock(mutex);
    last = named;
    return named;
}

// A valid session as the store holds it: who, until when, and the user's granted codes, which are few: reading
// them all is one probe of the key, cheaper than asking SQL for one of seven codes. The version of the
// template catalogues comes in the same statement, so that a call that looks at its catalogue needs no
// statement of its own for it.
struct FoundSession {
    SessionInfo info;
    int64_t expires = 0;
    std::vector<int64_t> rights;
    int64_t catalogueVersion = 0;
};

// One statement, a row for each granted code (one with none for a user without rights): on a server one round
// trip for the whole check.
constexpr const char* kFindSession =
    "SELECT u.FUserID, u.FName, u.FCompanyNum, s.FLanguage, s.FExpires, r.FRightCode, "
    "(SELECT FVersion FROM catalogue_version) FROM sessions s "
    "JOIN users u ON u.FUserID = s.FUserID LEFT JOIN user_rights r ON r.FUserID = u.FUserID "
    "WHERE s.FTokenHash = ?1 AND s.FExpires > ?2";

std::optional<FoundSession> ReadFound(Query& query) {
    if (!query.Next()) return std::nullopt;
    FoundSession found{SessionInfo{query.Int(0), query.Text(1), query.Text(2), query.Text(3)}, query.Int(4), {},
                       query.Int(6)};
    do {
        if (!query.IsNull(5)) found.rights.push_back(query.Int(5));
    } while (query.Next());
    return found;
}

std::optional<FoundSession> FindSession(Database& database, const Bytes& tokenHash) {
    auto query = database.Prepare(kFindSession);
    query.Bind(1, tokenHash).Bind(2, ClockSeconds());
    return ReadFound(query);
}

// The last session that a call found, with the mark of the store it was found in. In a snapshot of the same
// mark nothing in the store has changed since (no login or logout, no user or right changed, by any process),
// so the session is what it was until it expires, and is not looked up again.
struct CheckedSession {
    std::shared_ptr<const NamedSession> named;
    StoreMark mark;
    FoundSession found;
};

std::mutex& CheckedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<CheckedSession>& LastChecked() {
    static std::optional<CheckedSession> checked;
    return checked;
}

std::optional<FoundSession> CheckedBefore(const std::shared_ptr<const NamedSession>& named,
                                          const std::optional<StoreMark>& mark) {
    if (!mark) return std::nullopt;
    std::lock_guard lock(CheckedMutex());
    const auto& checked = LastChecked();
    if (!checked || checked->named != named || checked->mark != *mark || ClockSeconds() >= checked->found.expires)
        return std::nullopt;
    return checked->found;
}

void RememberChecked(std::shared_ptr<const NamedSession> named, const std::optional<StoreMark>& mark,
                     const FoundSession& found) {
    if (!mark) return;
    std::lock_guard lock(CheckedMutex());
    LastChecked() = CheckedSession{std::move(named), *mark, found};
}

// On a server: the session that the last call of this session string found, which the next lookup takes as
// it was while the server checks it again in the lookup's own round trip.
struct ServerSession {
    std::shared_ptr<const NamedSession> named;
    FoundSession found;
};
std::optional<ServerSession>& LastOnServer() {
    static std::optional<ServerSession> last;
    return last;
}

std::optional<FoundSession> PredictedOnServer(const std::shared_ptr<const NamedSession>& named) {
    std::lock_guard lock(CheckedMutex());
    const auto& last = LastOnServer();
    if (!last || last->named != named || ClockSeconds() >= last->found.expires) return std::nullopt;
    return last->found;
}

void RememberOnServer(std::shared_ptr<const NamedSession> named, std::optional<FoundSession> found) {
    std::lock_guard lock(CheckedMutex());
    if (found) LastOnServer() = ServerSession{std::move(named), std::move(*found)};
    else LastOnServer().reset();
}

}  // namespace

struct Session::PendingCheck {
    Query check;
    std::shared_ptr<const NamedSession> named;
    FoundSession predicted;
    const Right* needed;
};

int64_t ClockSeconds() { return std::llround(Now().Serial() * 86400.0); }

Session Session::Open(const std::string& propsString) {
    const auto named = ReadSessionString(propsString);
    if (!named) RefuseSession();
    StoreLease lease = OpenStore(named->store);
    ReadSnapshot snapshot(*lease);
    const std::optional<StoreMark> mark = lease->Mark();
    std::optional<FoundSession> found = CheckedBefore(named, mark);
    if (!found) {
        // A session that its connection served last is found within that company's scope, which the server
        // then keeps; any other is looked for in the whole suite.
        if (const StoreScope last = lease->LastScope(); last != StoreScope::WholeSuite()) {
            lease->SetScope(last);
            found = FindSession(*lease, named->tokenHash);
            lease->SetScope(StoreScope::WholeSuite());
        }
        if (!found) found = FindSession(*lease, named->tokenHash);
        if (!found) RefuseSession();
        RememberChecked(named, mark, *found);
        if (lease->Kind() == Engine::Postgresql) RememberOnServer(named, found);
    }
    lease->AssumeCatalogueVersion(found->catalogueVersion);
    // From here on the call works within its company: on a server store the server holds it there too.
    lease->SetScope(StoreScope::Company(found->info.companyNum));
    return Session(std::move(lease), std::move(snapshot), std::move(found->info), std::move(found->rights));
}

Session Session::Open(const std::string& propsString, const Right& needed) {
    Session session = Open(propsString);
    if (!HoldsRight(session.rights_, needed)) RefuseRight(needed);
    return session;
}

Session Session::OpenForLookup(const std::string& propsString, const Right& needed) {
    const auto named = ReadSessionString(propsString);
    if (!named) RefuseSession();
    const std::optional<FoundSession> predicted = PredictedOnServer(named);
    if (!predicted || !HoldsRight(predicted->rights, needed)) return Open(propsString, needed);
    StoreLease lease = OpenStore(named->store);
    ReadSnapshot snapshot(*lease);
    lease->SetScope(StoreScope::Company(predicted->info.companyNum));
    Query check = lease->Prepare(kFindSession);
    check.Bind(1, named->tokenHash).Bind(2, ClockSeconds());
    lease->SendWithNextStatement(check);
    lease->AssumeCatalogueVersion(predicted->catalogueVersion);
    Session session(std::move(lease), std::move(snapshot), predicted->info, predicted->rights);
    session.pending_ = std::make_shared<PendingCheck>(PendingCheck{std::move(check), named, *predicted, &needed});
    return session;
}

bool Session::Confirm(bool catalogueRead) {
    if (!pending_) return true;
    const std::shared_ptr<PendingCheck> pending = std::move(pending_);
    std::optional<FoundSession> fresh = ReadFound(pending->check);
    RememberOnServer(pending->named, fresh);
    if (!fresh) RefuseSession();
    if (!HoldsRight(fresh->rights, *pending->needed)) RefuseRight(*pending->needed);
    return fresh->info.userId == pending->predicted.info.userId &&
           fresh->info.companyNum == pending->predicted.info.companyNum &&
           (!catalogueRead || fresh->catalogueVersion == pending->predicted.catalogueVersion);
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
    if (const auto role = database.PersonRole()) {
        // A person's own server role logs in as its own user only, whose password hash the server hands to
        // that role alone.
        auto query = database.Prepare("SELECT FUserID, FName, FPasswordHash FROM torvane_own_login()");
        if (!query.Next() || !SameNameAnyCase(query.Text(1), userName))
            RaiseSuiteError(suite_errc::kSessionInvalid,
                            fmt::format(fmt::runtime(SuiteText("此连接的数据库角色是 {0}：只能以与它同名的用户登录。")),
                                        *role));
        userId = query.Int(0), hash = query.Text(2);
    } else {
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
