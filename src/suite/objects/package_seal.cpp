#include "suite/objects/package_seal.h"

#include <sodium.h>

#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "suite/calls/refusal.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/passwords.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr uint8_t kMagic[8] = {'T', 'V', 'X', 'P', 'K', 'G', 0, 2};
constexpr size_t kLengthBytes = 4;
// The header names two companies and two key ids; anything longer is no header of ours.
constexpr size_t kLargestHeader = 4096;
constexpr std::string_view kSignatureContext = "torvane-exchange-package-v2";

[[noreturn]] void RefusePackage(std::string_view reason) {
    RaiseSuiteError(suite_errc::kExchangeRefused, SuiteText(reason));
}

// What the signature covers: the context, the header with its length, and the payload.
void Digest(uint8_t (&digest)[crypto_generichash_BYTES_MAX], std::span<const uint8_t> header,
            std::span<const uint8_t> payload) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof digest);
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(kSignatureContext.data()), kSignatureContext.size());
    const uint8_t length[kLengthBytes] = {static_cast<uint8_t>(header.size()), static_cast<uint8_t>(header.size() >> 8),
                                          static_cast<uint8_t>(header.size() >> 16), static_cast<uint8_t>(header.size() >> 24)};
    crypto_generichash_update(&state, length, sizeof length);
    crypto_generichash_update(&state, header.data(), header.size());
    crypto_generichash_update(&state, payload.data(), payload.size());
    crypto_generichash_final(&state, digest, sizeof digest);
}

std::string HeaderText(const PackageHeader& header) {
    return nlohmann::ordered_json{{"format", "torvane-exchange"}, {"version", 2},
                                  {"kind", header.kind},          {"sender", header.sender},
                                  {"receiver", header.receiver},  {"signer_key", header.signerKey},
                                  {"recipient_key", header.recipientKey}}
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Where the header lies in the file; fails for a file that has none.
std::span<const uint8_t> HeaderBytes(std::span<const uint8_t> file) {
    if (file.size() >= 4 && std::memcmp(file.data(), "PK\x03\x04", 4) == 0)
        RefusePackage("数据包没有签名（早先格式的数据包不带签名和加密，不能接收）");
    if (file.size() < sizeof kMagic + kLengthBytes || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        RefusePackage("不是报表交换数据包");
    const uint8_t* at = file.data() + sizeof kMagic;
    const size_t length = size_t{at[0]} | size_t{at[1]} << 8 | size_t{at[2]} << 16 | size_t{at[3]} << 24;
    if (length > kLargestHeader || length > file.size() - sizeof kMagic - kLengthBytes) RefusePackage("数据包的包头已损坏");
    return file.subspan(sizeof kMagic + kLengthBytes, length);
}

}  // namespace

Bytes SealPackage(const PackageHeader& header, std::span<const uint8_t> payload, const SecretKeys& signer,
                  const PublicKeys& recipient) {
    RequireSodium();
    const std::string text = HeaderText(header);
    const std::span<const uint8_t> headerBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint8_t digest[crypto_generichash_BYTES_MAX];
    Digest(digest, headerBytes, payload);
    Bytes inner(crypto_sign_BYTES + payload.size());
    crypto_sign_detached(inner.data(), nullptr, digest, sizeof digest, signer.sign.data());
    std::memcpy(inner.data() + crypto_sign_BYTES, payload.data(), payload.size());

    Bytes file(kMagic, kMagic + sizeof kMagic);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(text.size() >> shift));
    file.insert(file.end(), headerBytes.begin(), headerBytes.end());
    const size_t boxAt = file.size();
    file.resize(boxAt + crypto_box_SEALBYTES + inner.size());
    crypto_box_seal(file.data() + boxAt, inner.data(), inner.size(), recipient.box.data());
    sodium_memzero(inner.data(), inner.size());
    return file;
}

PackageHeader ReadPackageHeader(std::span<const uint8_t> file) {
    const std::span<const uint8_t> bytes = HeaderBytes(file);
    const nlohmann::json header = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    const auto text = [&](const char* name) {
        return header.is_object() && header.contains(name) && header[name].is_string() ? header[name].get<std::string>()
                                                                                    : std::string();
    };
    if (header.is_discarded() || !header.is_object() || text("format") != "torvane-exchange")
        RefusePackage("数据包的包头已损坏");
    if (!header.contains("version") || header["version"] != 2) RefusePackage("数据包的版本不是本程序能读的");
    PackageHeader read{text("kind"), text("sender"), text("receiver"), text("signer_key"), text("recipient_key")};
    if (read.kind.empty() || read.sender.empty() || read.receiver.empty() || read.signerKey.empty() ||
        read.recipientKey.empty())
        RefusePackage("数据包的包头已损坏");
    return read;
}

Bytes OpenPackage(std::span<const uint8_t> file, const PackageHeader& header, const SecretKeys& recipient,
                  const PublicKeys& sender) {
    RequireSodium();
    const std::span<const uint8_t> headerBytes = HeaderBytes(file);
    const std::span<const uint8_t> box = file.subspan(static_cast<size_t>(headerBytes.data() + headerBytes.size() - file.data()));
    if (box.size() < crypto_box_SEALBYTES + crypto_sign_BYTES)
        RefusePackage("数据包无法打开：它已损坏或被改动，或者不是加密给本单位当前或以前的密钥的");
    uint8_t recipientPublic[crypto_box_PUBLICKEYBYTES];
    crypto_scalarmult_base(recipientPublic, recipient.box.data());
    Bytes inner(box.size() - crypto_box_SEALBYTES);
    if (crypto_box_seal_open(inner.data(), box.data(), box.size(), recipientPublic, recipient.box.data()) != 0)
        RefusePackage("数据包无法打开：它已损坏或被改动，或者不是加密给本单位当前或以前的密钥的");
    const std::span<const uint8_t> payload = std::span<const uint8_t>(inner).subspan(crypto_sign_BYTES);
    uint8_t digest[crypto_generichash_BYTES_MAX];
    Digest(digest, headerBytes, payload);
    // A signer's key that is not the one trusted is most often a partner's rotation that was not trusted
    // here yet: the refusal names both keys, and the host tells how to trust the new one.
    if (header.signerKey != sender.keyId)
        RaiseRefusal(suite_errc::kExchangeRefused,
                     fmt::format(fmt::runtime(SuiteText("签名不是单位 {0} 的：数据包由密钥 {1} 签名，本数据存储为单位 {0} 信任的是密钥 {2}（指纹 {3}）")),
                                 sender.company, header.signerKey, sender.keyId, Fingerprint(sender)),
                     refusal::OtherSigningKey{sender.company});
    if (crypto_sign_verify_detached(inner.data(), digest, sizeof digest, sender.sign.data()) != 0)
        RaiseSuiteError(suite_errc::kExchangeRefused,
                        fmt::format(fmt::runtime(SuiteText("签名不是单位 {0} 的（应为密钥 {1}，指纹 {2}）")), sender.company,
                                    sender.keyId, Fingerprint(sender)));
    inner.erase(inner.begin(), inner.begin() + crypto_sign_BYTES);  // in place: a payload may be large
    return inner;
}

std::string PackageDigest(std::span<const uint8_t> file) {
    RequireSodium();
    uint8_t digest[32];
    crypto_generichash(digest, sizeof digest, file.data(), file.size(), nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace torvane::suite
