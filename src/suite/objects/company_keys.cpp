#include "suite/objects/company_keys.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/automation/date_functions.h"
#include "suite/calls/refusal.h"
#include "suite/calls/suite_text.h"
#include "suite/files/private_files.h"
#include "suite/objects/exchange_package.h"
#include "suite/objects/passwords.h"
#include "suite/store/iso_date.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyFileFormat = "torvane-secret-keys";
constexpr const char* kPublicKeyFormat = "torvane-public-keys";
constexpr int kFormatVersion = 1;
// Thousands of pairs stay far below this; a larger file is no key file of ours.
constexpr uint64_t kLargestKeyFile = 16u << 20;

std::string Text(std::string_view pattern, const auto&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

std::string Base64(const uint8_t* data, size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}
std::string Base64(const Bytes& bytes) { return Base64(bytes.data(), bytes.size()); }

// The bytes of a base64 text of exactly that length; nothing for anything else.
std::optional<Bytes> FromBase64(const std::string& text, size_t size) {
    Bytes bytes(size);
    size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size)
        return std::nullopt;
    return bytes;
}

bool IsKeyId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewKeyId() {
    uint8_t random[8];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return hex;
}

// A text field of a JSON object, or the empty text when it is missing or no text.
std::string TextOf(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return {};
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool HasVersion(const nlohmann::json& object) {
    return object.is_object() && object.contains("version") && object["version"] == kFormatVersion;
}

[[noreturn]] void BrokenKeyFile(const fs::path& path, std::string_view why) {
    RaiseSuiteError(suite_errc::kStoreFailed, Text("密钥文件 {0} 无法使用：{1}", path.string(), SuiteText(why)));
}

// Whether the store holds a pair of its own, whose secret halves a key file must then hold.
bool HoldsOwnKeys(Database& database) {
    return database.Prepare("SELECT 1 FROM company_keys WHERE FOrigin = 'own' LIMIT 1").Next();
}

// The key file; an empty one when it is missing and may be started (the store has no pair of its own yet, or
// the administration asked for a new file). A missing file is otherwise an error that says where it was
// looked for: a new one in its place would quietly break every partner's pin. A key file that others may read
// or write is not trusted: its secrets may be known, or replaced.
nlohmann::json ReadKeyFile(const fs::path& path, bool mayStart) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || !mayStart)
            RaiseRefusal(suite_errc::kStoreFailed,
                         Text("找不到密钥文件 {0}：数据存储中有单位的密钥对，它们的私钥应在这个文件里。请把密钥文件的备份放回这里，或用设置 KeyFile 指出它在哪里。",
                              path.string()),
                         refusal::NoKeyFile{path.string()});
        return nlohmann::json{{"format", kKeyFileFormat}, {"version", kFormatVersion}, {"keys", nlohmann::json::array()}};
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        BrokenKeyFile(path, "它不是只有所有者可以读写的文件（chmod 600）");
    const Bytes bytes = ReadFileAtMost(path, kLargestKeyFile);
    nlohmann::json file = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (file.is_discarded() || TextOf(file, "format") != kKeyFileFormat || !HasVersion(file) || !file.contains("keys") ||
        !file["keys"].is_array())
        BrokenKeyFile(path, "它不是本程序的密钥文件");
    return file;
}

PublicKeys ReadPublic(const Query& query, const std::string& companyNum, bool own) {
    PublicKeys keys{companyNum, query.Text(0), {}, {}, own};
    auto sign = FromBase64(query.Text(1), crypto_sign_PUBLICKEYBYTES);
    auto box = FromBase64(query.Text(2), crypto_box_PUBLICKEYBYTES);
    if (!sign || !box) RaiseSuiteError(suite_errc::kStoreFailed, "a public key of the store is damaged");
    keys.sign = std::move(*sign);
    keys.box = std::move(*box);
    return keys;
}

}  // namespace

SecretKeys::~SecretKeys() {
    if (!sign.empty()) sodium_memzero(sign.data(), sign.size());
    if (!box.empty()) sodium_memzero(box.data(), box.size());
}

fs::path KeyFilePath(Database& database) {
    if (const auto named = ReadSetting(database, setting::kKeyFile); named && !named->empty())
        return database.Folder() / *named;
    if (database.Kind() == Engine::Sqlite) return database.Location() + ".keys";
    // A server store has no folder of its own: the key file is in the working directory, named after the
    // server location.
    return database.Folder() / (FileNamePart(database.Location()) + ".keys");
}

PublicKeys MakeOwnKeys(Database& database, const std::string& companyNum, bool newKeyFile) {
    RequireSodium();
    PublicKeys keys{companyNum, NewKeyId(), Bytes(crypto_sign_PUBLICKEYBYTES), Bytes(crypto_box_PUBLICKEYBYTES), true};
    SecretKeys secret;
    secret.sign.resize(crypto_sign_SECRETKEYBYTES);
    secret.box.resize(crypto_box_SECRETKEYBYTES);
    crypto_sign_keypair(keys.sign.data(), secret.sign.data());
    crypto_box_keypair(keys.box.data(), secret.box.data());
    // The write lock of the store keeps two administrators from writing the key file at once; the secret is
    // saved before the store names it, so the store never names a pair whose secret is lost.
    database.Transaction([&] {
        const fs::path path = KeyFilePath(database);
        nlohmann::json file = ReadKeyFile(path, newKeyFile || !HoldsOwnKeys(database));
        file["keys"].push_back({{"id", keys.keyId},
                                {"company", companyNum},
                                {"created", IsoDate(Today())},
                                {"sign", Base64(secret.sign)},
                                {"box", Base64(secret.box)}});
        std::string text = file.dump(2) + "\n";
        WritePrivateFile(path, text);
        sodium_memzero(text.data(), text.size());
        database.Prepare("UPDATE company_keys SET FCurrent = 0 WHERE FCompanyNum = ?1 AND FOrigin = 'own'")
            .Bind(1, companyNum)
            .Run();
        database
            .Prepare("INSERT INTO company_keys(FKeyID, FOrigin, FCompanyNum, FSignKey, FBoxKey, FCurrent, FCreated) "
                     "VALUES(?1, 'own', ?2, ?3, ?4, 1, ?5)")
            .Bind(1, keys.keyId)
            .Bind(2, companyNum)
            .Bind(3, Base64(keys.sign))
            .Bind(4, Base64(keys.box))
            .Bind(5, IsoDate(Today()))
            .Run();
    });
    return keys;
}

std::optional<PublicKeys> OwnKeys(Database& database, const std::string& companyNum) {
    auto query = database.Prepare(
        "SELECT FKeyID, FSignKey, FBoxKey FROM company_keys WHERE FCompanyNum = ?1 AND FOrigin = 'own' AND FCurrent <> 0");
    query.Bind(1, companyNum);
    if (!query.Next()) return std::nullopt;
    return ReadPublic(query, companyNum, true);
}

std::optional<PublicKeys> TrustedKeys(Database& database, const std::string& companyNum) {
    auto query = database.Prepare(
        "SELECT FKeyID, FSignKey, FBoxKey, FOrigin FROM company_keys WHERE FCompanyNum = ?1 AND FCurrent <> 0 "
        "ORDER BY CASE FOrigin WHEN 'pinned' THEN 0 ELSE 1 END LIMIT 1");
    query.Bind(1, companyNum);
    if (!query.Next()) return std::nullopt;
    return ReadPublic(query, companyNum, query.Text(3) == "own");
}

std::optional<SecretKeys> OwnSecretKeys(Database& database, const std::string& companyNum, const std::string& keyId) {
    RequireSodium();
    std::optional<PublicKeys> known;
    {
        auto query = database.Prepare(
            "SELECT FKeyID, FSignKey, FBoxKey FROM company_keys WHERE FCompanyNum = ?1 AND FOrigin = 'own' AND FKeyID = ?2");
        query.Bind(1, companyNum).Bind(2, keyId);
        if (query.Next()) known = ReadPublic(query, companyNum, true);
    }
    if (!known) return std::nullopt;
    const fs::path path = KeyFilePath(database);
    const nlohmann::json file = ReadKeyFile(path, /*mayStart=*/false);
    for (const auto& entry : file["keys"]) {
        if (TextOf(entry, "id") != keyId || TextOf(entry, "company") != companyNum) continue;
        SecretKeys secret;
        secret.keyId = keyId;
        auto sign = FromBase64(TextOf(entry, "sign"), crypto_sign_SECRETKEYBYTES);
        auto box = FromBase64(TextOf(entry, "box"), crypto_box_SECRETKEYBYTES);
        if (!sign || !box) BrokenKeyFile(path, "其中一个密钥已损坏");
        secret.sign = std::move(*sign);
        secret.box = std::move(*box);
        // The halves must belong together: a key file of another store would sign what this one cannot check.
        Bytes signPublic(crypto_sign_PUBLICKEYBYTES), boxPublic(crypto_box_PUBLICKEYBYTES);
        crypto_sign_ed25519_sk_to_pk(signPublic.data(), secret.sign.data());
        crypto_scalarmult_base(boxPublic.data(), secret.box.data());
        if (signPublic != known->sign || boxPublic != known->box) BrokenKeyFile(path, "它的密钥与数据存储中的公钥不符");
        return secret;
    }
    BrokenKeyFile(path, "其中缺少本单位的私钥");
}

void PinKeys(Database& database, const PublicKeys& keys) {
    database.Transaction([&] {
        database.Prepare("UPDATE company_keys SET FCurrent = 0 WHERE FCompanyNum = ?1 AND FOrigin = 'pinned'")
            .Bind(1, keys.company)
            .Run();
        database
            .Prepare("INSERT INTO company_keys(FKeyID, FOrigin, FCompanyNum, FSignKey, FBoxKey, FCurrent, FCreated) "
                     "VALUES(?1, 'pinned', ?2, ?3, ?4, 1, ?5) ON CONFLICT(FKeyID, FOrigin) DO UPDATE SET "
                     "FCompanyNum = excluded.FCompanyNum, FSignKey = excluded.FSignKey, FBoxKey = excluded.FBoxKey, "
                     "FCurrent = 1, FCreated = excluded.FCreated")
            .Bind(1, keys.keyId)
            .Bind(2, keys.company)
            .Bind(3, Base64(keys.sign))
            .Bind(4, Base64(keys.box))
            .Bind(5, IsoDate(Today()))
            .Run();
    });
}

std::string PublicKeyFileText(const PublicKeys& keys, const std::string& companyName) {
    const nlohmann::ordered_json file{{"format", kPublicKeyFormat}, {"version", kFormatVersion},
                                      {"company", keys.company},    {"name", companyName},
                                      {"key", keys.keyId},          {"sign", Base64(keys.sign)},
                                      {"box", Base64(keys.box)},    {"fingerprint", Fingerprint(keys)}};
    return file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

PublicKeys ParsePublicKeyFile(std::string_view text) {
    const nlohmann::json file = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    const auto field = [&](const char* name) { return TextOf(file, name); };
    if (file.is_discarded() || field("format") != kPublicKeyFormat || !HasVersion(file))
        RaiseRefusal(suite_errc::kBadInput, SuiteText("这不是导出的公钥文件。"), refusal::NotAPublicKeyFile{});
    PublicKeys keys{field("company"), field("key"), {}, {}, false};
    auto sign = FromBase64(field("sign"), crypto_sign_PUBLICKEYBYTES);
    auto box = FromBase64(field("box"), crypto_box_PUBLICKEYBYTES);
    if (keys.company.empty() || !IsKeyId(keys.keyId) || !sign || !box)
        RaiseSuiteError(suite_errc::kBadInput, SuiteText("公钥文件已损坏：单位、密钥编号或公钥不完整。"));
    keys.sign = std::move(*sign);
    keys.box = std::move(*box);
    return keys;
}

std::string Fingerprint(const PublicKeys& keys) {
    RequireSodium();
    Bytes both = keys.sign;
    both.insert(both.end(), keys.box.begin(), keys.box.end());
    uint8_t digest[16];
    crypto_generichash(digest, sizeof digest, both.data(), both.size(), nullptr, 0);
    std::string text;
    for (size_t i = 0; i < sizeof digest; i += 2) {
        if (!text.empty()) text += ' ';
        text += fmt::format("{:02X}{:02X}", digest[i], digest[i + 1]);
    }
    return text;
}

}  // namespace torvane::suite
