// The envelope of an exchange package: signed by its sender, sealed to its receiver. The signature follows
// minisign's prehashed Ed25519 (the signature is over a BLAKE2b-512 digest of what it covers), the seal is
// libsodium's sealed box (an ephemeral X25519 key and XSalsa20-Poly1305) to the receiver's public key. The
// file is
//     "TVXPKG" 0 2 | header length (32 bits, little-endian) | header | sealed box of (signature | payload)
// where the header is a small JSON object in the clear (kind, sender, receiver, the ids of the signer's and
// the receiver's key), so that the receiver knows which key opens the box. The signature covers the header
// and the payload, so neither can be changed, and the payload's manifest names sender and receiver again:
// a package that someone opened and sealed anew to a third company still names its first receiver.
#pragma once

#include <span>
#include <string>

#include "platform/automation/variant.h"
#include "suite/objects/company_keys.h"

namespace torvane::suite {

struct PackageHeader {
    std::string kind;  // "templates" or "data"
    std::string sender;
    std::string receiver;
    std::string signerKey;     // the key id of the sender's pair
    std::string recipientKey;  // the key id of the receiver's pair that the box is sealed to
};

// The sealed file.
[[nodiscard]] Bytes SealPackage(const PackageHeader& header, std::span<const uint8_t> payload, const SecretKeys& signer,
                                const PublicKeys& recipient);

// The header of a sealed file; fails with a reason for a file that is no sealed package (an unsigned package
// of the earlier form among them).
[[nodiscard]] PackageHeader ReadPackageHeader(std::span<const uint8_t> file);

// The payload of a sealed file whose header has been read, opened with the receiver's keys and checked
// against the sender's public keys; fails with a reason for a box that does not open (damaged, changed, or
// sealed to another key) and for a signature that is not the sender's.
[[nodiscard]] Bytes OpenPackage(std::span<const uint8_t> file, const PackageHeader& header, const SecretKeys& recipient,
                                const PublicKeys& sender);

// The digest by which a package file is known again: BLAKE2b-256 of its bytes, in hexadecimal.
[[nodiscard]] std::string PackageDigest(std::span<const uint8_t> file);

}  // namespace torvane::suite
