// Passwords are kept only as Argon2id hashes in libsodium's string form, which carries its own salt and cost
// settings, so that a stored hash keeps verifying when the defaults for new hashes grow.
#pragma once

#include <string>
#include <string_view>

namespace torvane::suite {

// Fails for an empty password.
[[nodiscard]] std::string HashPassword(std::string_view password);
[[nodiscard]] bool VerifyPassword(const std::string& hash, std::string_view password);

// Makes libsodium ready; every user of it calls this first.
void RequireSodium();

}  // namespace torvane::suite
