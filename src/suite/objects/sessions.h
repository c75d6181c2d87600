// Sessions: logging in checks a user's password, makes a random token with an expiry, and publishes the
// session string and the language for the process. The store keeps only a hash of the token, so a copy of
// the store file opens no session. Every business object opens its call through Session::Open with the right
// that the member needs, which refuses an unknown or expired token and a user who lacks that right.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "suite/objects/rights.h"
#include "suite/store/store_pool.h"

namespace torvane::suite {

struct SessionInfo {
    int64_t userId = 0;
    std::string userName;
    std::string companyNum;
    std::string language;
};

// The store connection of one call, with the session that the session string names, checked.
class Session {
public:
    // Fails with a message for the person when the session string names no valid session, or when its user
    // lacks the right (for right::kView: any right of the module).
    [[nodiscard]] static Session Open(const std::string& propsString, const Right& needed);
    // The session alone, for who is logged in; asks no right.
    [[nodiscard]] static Session Open(const std::string& propsString);
    // For a lookup on a server: the session as the last call of the session string found it, checked again
    // in the round trip of the call's first statement. Confirm() then refuses as Open() would; false means
    // that the session (its user or company, or with catalogueRead the template catalogues) is not what it
    // was, and the call must run again on a session from Open(). Elsewhere it is Open().
    [[nodiscard]] static Session OpenForLookup(const std::string& propsString, const Right& needed);
    [[nodiscard]] bool Confirm(bool catalogueRead);

    Database& Db() const { return *lease_; }
    const SessionInfo& Info() const { return info_; }
    const std::string& CompanyNum() const { return info_.companyNum; }

private:
    Session(StoreLease lease, ReadSnapshot snapshot, SessionInfo info, std::vector<int64_t> rights)
        : lease_(std::move(lease)), snapshot_(std::move(snapshot)), info_(std::move(info)), rights_(std::move(rights)) {}
    StoreLease lease_;
    // The whole call reads one snapshot of the store, the session check included; it ends before the
    // connection goes back to the pool.
    ReadSnapshot snapshot_;
    SessionInfo info_;
    std::vector<int64_t> rights_;  // the codes granted to the user
    struct PendingCheck;
    std::shared_ptr<PendingCheck> pending_;  // released before the lease
};

// Logs the user in to the store and publishes "PropsString" and "Language" for the current process; returns
// the session string. A wrong user name and a wrong password fail alike, after the same work.
std::string Login(const std::string& storePath, const std::string& userName, const std::string& password,
                  const std::string& language);
// Ends the session in its store (a session string that names none is ignored).
void EndSession(const std::string& propsString);
// Ends the session and clears the published properties.
void Logout(const std::string& propsString);

// Whether the session's user holds the right code; false for an unknown or expired session. Never fails.
[[nodiscard]] bool SessionHoldsRight(const std::string& propsString, int32_t rightCode);

// Seconds of the platform clock (which tests can set), the unit of session expiry.
[[nodiscard]] int64_t ClockSeconds();

}  // namespace torvane::suite
