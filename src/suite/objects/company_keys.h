// The key pairs with which companies sign and seal their exchange packages, in the model of signify and
// minisign: a pair is named by a random 8-byte key id, which packages and signatures carry, and shown to people
// by a fingerprint that two administrators compare before one pins the other's public keys. Each pair has an
// Ed25519 key to sign and an X25519 key to open the sealed boxes that others address to it.
//
// A company's own pairs are made in its store (suite add-company, suite rotate-key). Their public halves are
// in the store; their secret halves only in the key file beside the store, which is the owner's alone (0600)
// and never reaches the store, a trace or a message. A rotation makes a new current pair and keeps the old
// ones, so that packages already sealed to them can still be opened. A partner's public keys are pinned by an
// administrator (suite trust); a pinned pair replaces the one pinned before and stands before the company's
// own pair, since a store keeps own pairs also for the companies it merely knows as parent or member.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "suite/store/database.h"

namespace torvane::suite {

struct PublicKeys {
    std::string company;
    std::string keyId;  // 16 hexadecimal digits
    Bytes sign;         // Ed25519, 32 bytes
    Bytes box;          // X25519, 32 bytes
    bool own = false;   // one of the store's own pairs, not a pinned one
};

// The secret halves of one of the store's own pairs; wiped when it goes.
struct SecretKeys {
    SecretKeys() = default;
    SecretKeys(const SecretKeys&) = delete;
    SecretKeys& operator=(const SecretKeys&) = delete;
    SecretKeys(SecretKeys&&) = default;
    SecretKeys& operator=(SecretKeys&&) = default;
    ~SecretKeys();

    std::string keyId;
    Bytes sign;  // Ed25519, 64 bytes
    Bytes box;   // X25519, 32 bytes
};

// The key file of the store: where the setting KeyFile names it (relative to the store's folder), else beside
// a store file (STORE.keys), else, for a server store, in the working directory, named after the server
// location.
[[nodiscard]] std::filesystem::path KeyFilePath(Database& database);

// Makes a new pair for the company and makes it its current own pair; the earlier ones stay for opening.
// The key file is started when the store has no pair of its own yet; once it has, a missing key file is an
// error, unless newKeyFile asks for a new one (whose pairs no partner has pinned yet).
PublicKeys MakeOwnKeys(Database& database, const std::string& companyNum, bool newKeyFile = false);
// The company's current own pair, if the store made one.
[[nodiscard]] std::optional<PublicKeys> OwnKeys(Database& database, const std::string& companyNum);
// The secret halves of the company's own pair of that id; nothing when the store holds no such pair.
[[nodiscard]] std::optional<SecretKeys> OwnSecretKeys(Database& database, const std::string& companyNum,
                                                      const std::string& keyId);
// The public keys that packages of the company are checked against and sealed to: its pinned pair, else its
// own current one.
[[nodiscard]] std::optional<PublicKeys> TrustedKeys(Database& database, const std::string& companyNum);
// Pins a partner's public keys for its company, in place of those pinned before.
void PinKeys(Database& database, const PublicKeys& keys);

// The form in which public keys travel between administrators (suite export-key, suite trust).
[[nodiscard]] std::string PublicKeyFileText(const PublicKeys& keys, const std::string& companyName);
// Fails with a description for a text that holds no public keys of this form.
[[nodiscard]] PublicKeys ParsePublicKeyFile(std::string_view text);
// What people compare: the key id and a digest of both public keys, in groups of four.
[[nodiscard]] std::string Fingerprint(const PublicKeys& keys);

}  // namespace torvane::suite
