#include "suite/objects/passwords.h"

#include <sodium.h>

#include "suite/calls/suite_text.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

void RequireSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) RaiseSuiteError(suite_errc::kStoreFailed, "libsodium could not be initialised");
}

std::string HashPassword(std::string_view password) {
    RequireSodium();
    if (password.empty()) RaiseSuiteError(suite_errc::kBadInput, SuiteText("密码不能为空。"));
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        RaiseSuiteError(suite_errc::kStoreFailed, "not enough memory to hash the password");
    return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
    RequireSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace torvane::suite
