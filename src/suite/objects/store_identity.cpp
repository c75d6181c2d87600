#include "suite/objects/store_identity.h"

#include <sodium.h>

#include "suite/calls/traced_call.h"
#include "suite/objects/sessions.h"
#include "suite/store/database.h"
#include "suite/store/settings.h"

namespace torvane::suite {
namespace {

// Kept among the settings, but no setting anyone sets: set-setting does not know it.
constexpr const char* kIdentityKey = "StoreIdentity";

// Empty when the random source cannot be used; the store then stays without one.
std::string NewIdentity() {
    if (sodium_init() < 0) return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

}  // namespace

std::string StoreIdentity(Database& database) {
    if (auto identity = ReadSetting(database, kIdentityKey)) return *identity;
    const std::string fresh = NewIdentity();
    if (fresh.empty()) return {};
    try {
        // Two processes may give it at once: the first one's stands.
        database.Transaction([&] {
            database.Prepare("INSERT INTO settings(FKey, FValue) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
                .Bind(1, kIdentityKey)
                .Bind(2, fresh)
                .Run();
        });
    } catch (const std::exception&) {
        // A connection that may not write the settings reads the store as it is.
        return {};
    }
    return ReadSetting(database, kIdentityKey).value_or(std::string());
}

std::string SessionStoreIdentity(const std::string& propsString) {
    return AsComError([&] {
        auto session = Session::Open(propsString);
        return StoreIdentity(session.Db());
    });
}

}  // namespace torvane::suite
