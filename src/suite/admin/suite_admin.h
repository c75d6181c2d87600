// The administration of a store for the host's suite commands: create a store, add companies, users,
// grants, currencies, templates, profile values, item data and relations, change settings, and run the
// parent's side of the exchange. Administration works on the store directly, in the scope of the whole suite:
// whoever may write the store file, or connect as the server store's role, administers the suite. Passwords
// come from a file or a stream, never from a command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "suite/objects/exchange.h"
#include "suite/objects/relation_check.h"
#include "suite/objects/rights.h"
#include "suite/objects/template_catalogue.h"

namespace torvane::suite::admin {

// The rights by their names and codes, as the business objects check them.
using suite::kRights;
// The code of a right by its name or its number in decimal; fails for anything else.
[[nodiscard]] int32_t RightCode(std::string_view nameOrCode);

inline constexpr size_t kShortestPassword = 8;

void CreateSuiteStore(const std::string& storePath);
// The store's folders of incoming and outgoing exchange packages, one for each kind (templates, data,
// decisions), made where they are missing; the inbox and the outbox.
[[nodiscard]] std::pair<std::filesystem::path, std::filesystem::path> MakeExchangeFolders(const std::string& storePath);
// Adds the company with its first key pair for the exchange.
// A missing key file is started afresh only with newKeyFile (suite/objects/company_keys.h).
void AddCompany(const std::string& storePath, const std::string& number, const std::string& name,
                const std::string& parentNumber = {}, bool newKeyFile = false);
void AddUser(const std::string& storePath, const std::string& userName, const std::string& companyNum,
             const std::string& password);
void SetPassword(const std::string& storePath, const std::string& userName, const std::string& password);
// The language (CHS, CHT, EN) that the user logs in with when the login names none; empty for the default.
void SetUserLanguage(const std::string& storePath, const std::string& userName, const std::string& language);
[[nodiscard]] std::string UserLanguage(const std::string& storePath, const std::string& userName);
void Grant(const std::string& storePath, const std::string& userName, int32_t rightCode);
void Revoke(const std::string& storePath, const std::string& userName, int32_t rightCode);
// Returns the currency's id (the one given, or the next free one when none is).
int32_t AddCurrency(const std::string& storePath, const std::string& number, const std::string& name,
                    std::optional<int32_t> id = std::nullopt);
// Adds a template from its content in the stored form to the catalogues of the companies named (every company
// of the store when none is named), or updates the one of that number there; returns its id.
int32_t AddTemplate(const std::string& storePath, const TemplateInfo& info, const Bytes& storedContent,
                    const std::vector<std::string>& companies = {});
void SetProfileValue(const std::string& storePath, const std::string& companyNum, const std::string& key,
                     const std::string& value);

struct ItemDataRow {
    std::string companyNum;
    std::string itemNum;
    std::string currencyNum;
    int16_t dataClass = 0;
    int32_t year = 0;    // with period, for item data of a period
    int32_t period = 0;
    std::optional<Date> day;  // for daily item data
    std::optional<double> yearBeginAmount, yearBeginAccuAmount, amount, accuAmount;
};
void SetItemData(const std::string& storePath, const ItemDataRow& row);

// Adds or replaces the relation of that number; both templates must exist.
void AddRelation(const std::string& storePath, const RelationInfo& relation);
void SetSetting(const std::string& storePath, std::string_view key, const std::string& value);

// The parent's side of the exchange; an empty directory sends to the default folder (exchange.h).
[[nodiscard]] ExchangeOutcome SendTemplates(const std::string& storePath, const std::string& parentNum,
                                            const std::string& memberNum, const std::vector<std::string>& numbers,
                                            const std::filesystem::path& directory = {});
// person: who is logged in, named as the receiver of what comes for that person's company.
[[nodiscard]] ExchangeOutcome ImportData(const std::string& storePath, const std::filesystem::path& package,
                                         const std::optional<Actor>& person = std::nullopt);

// The keys of the exchange (company_keys.h). A company given as empty is the company of the store's users
// when they all belong to one; otherwise the company must be named.
struct KeyOutcome {
    std::string company;
    std::string keyId;
    std::string fingerprint;
    // After a rotation: the partners (parent, members) that pinned the company's keys in their own stores,
    // which must trust the new ones before they take its packages.
    std::vector<std::string> partners{};
};
[[nodiscard]] std::string KeyCompany(const std::string& storePath, const std::string& companyNum);
// Writes the company's current public keys to the file.
KeyOutcome ExportKey(const std::string& storePath, const std::string& companyNum, const std::filesystem::path& file);
// Pins the public keys of the file for the company, which the file must name.
KeyOutcome TrustKey(const std::string& storePath, const std::string& companyNum, const std::filesystem::path& file);
// Makes the company a new current key pair (its first one for a company that has none).
KeyOutcome RotateKey(const std::string& storePath, const std::string& companyNum, bool newKeyFile = false);
// After a copy of a store (suite copy): gives the copy the secret keys of the source, in the copy's own key
// file, unless that file is there already. Returns the file written; nothing when the source has none.
std::optional<std::filesystem::path> CopyKeyFile(const std::string& from, const std::string& to);

// A password from the first line of a stream (standard input) or of a file; the line end is not part of it.
[[nodiscard]] std::string ReadPassword(std::istream& in);
[[nodiscard]] std::string ReadPasswordFile(const std::filesystem::path& path);

}  // namespace torvane::suite::admin
