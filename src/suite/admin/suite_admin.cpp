#include "suite/admin/suite_admin.h"

#include <charconv>
#include <fstream>
#include <istream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/suite/report_cycles.h"
#include "suite/calls/refusal.h"
#include "suite/calls/suite_text.h"
#include "suite/files/private_files.h"
#include "suite/objects/companies.h"
#include "suite/objects/company_keys.h"
#include "suite/objects/exchange_package.h"
#include "suite/objects/passwords.h"
#include "suite/store/iso_date.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"

namespace torvane::suite::admin {
namespace {

template <class... Args>
std::string Text(std::string_view pattern, const Args&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

// Every refusal says in the person's language what is wrong; the store is asked first, so that no constraint
// of its schema ever speaks to the person in its own words. Which command mends it is the host's to say: a
// refusal that it may want to say it for goes as a refusal with its facts.
template <class... Args>
[[noreturn]] void RefuseChange(int32_t number, std::string_view pattern, const Args&... args) {
    RaiseSuiteError(number, Text(pattern, args...));
}

// The login role of the user on a server store, in the transaction that adds the user or sets its password.
void ProvideLoginRole(Database& database, const std::string& userName, const std::string& password) {
    switch (database.ProvideLoginRole(userName, password)) {
        case Database::LoginRole::kProvided: return;
        case Database::LoginRole::kTakenByOther:
            RefuseChange(suite_errc::kAlreadyExists,
                         "服务器上已有不属于报表用户的数据库角色 {0}：请给用户另起一个名称。", userName);
        case Database::LoginRole::kNotAllowed:
            RefuseChange(suite_errc::kRightRefused,
                         "连接服务器的数据库角色不能创建登录角色：请以拥有 CREATEROLE 的库主角色执行。");
    }
}

int64_t UserId(Database& database, const std::string& userName) {
    auto query = database.Prepare("SELECT FUserID FROM users WHERE FName = ?1");
    query.Bind(1, userName);
    if (!query.Next())
        RaiseRefusal(suite_errc::kNotFound, Text("没有名为 {0} 的用户。", userName), refusal::NoSuchUser{userName});
    return query.Int(0);
}

void RequireCompany(Database& database, const std::string& number) {
    if (!FindCompany(database, number))
        RaiseRefusal(suite_errc::kNotFound, Text("单位 {} 不存在。", number), refusal::NoSuchCompany{number});
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void BindAmount(Query& query, int index, const std::optional<double>& amount) {
    if (amount) query.Bind(index, *amount);
    else query.BindNull(index);
}

}  // namespace

int32_t RightCode(std::string_view nameOrCode) {
    for (const auto& right : kRights)
        if (right.name == nameOrCode) return right.code;
    int32_t code = 0;
    const auto [end, ec] = std::from_chars(nameOrCode.data(), nameOrCode.data() + nameOrCode.size(), code);
    if (ec != std::errc() || end != nameOrCode.data() + nameOrCode.size() || nameOrCode.empty())
        RefuseChange(suite_errc::kBadInput, "“{0}”不是权限：请给出权限名（如 view、fill-data）、权限代码或 all。", nameOrCode);
    return code;
}

void CreateSuiteStore(const std::string& storePath) { [[maybe_unused]] StoreLease lease = CreateStore(storePath); }

std::pair<std::filesystem::path, std::filesystem::path> MakeExchangeFolders(const std::string& storePath) {
    StoreLease store = OpenStore(storePath);
    const std::filesystem::path inbox = InboxDirectory(*store), outbox = OutboxDirectory(*store);
    for (const auto kind : {ExchangePackage::Kind::Templates, ExchangePackage::Kind::Data, ExchangePackage::Kind::Decisions})
        for (const auto& box : {inbox, outbox}) MakePrivateFolder(box / PackageKindName(kind));
    return {inbox, outbox};
}

void AddCompany(const std::string& storePath, const std::string& number, const std::string& name,
                const std::string& parentNumber, bool newKeyFile) {
    if (number.empty() || name.empty()) RefuseChange(suite_errc::kBadInput, "单位需要编号和名称。");
    if (parentNumber == number) RefuseChange(suite_errc::kBadInput, "单位 {0} 不能是它自己的上级单位。", number);
    StoreLease store = OpenStore(storePath);
    store->Transaction([&] {
        if (FindCompany(*store, number))
            RaiseRefusal(suite_errc::kAlreadyExists, Text("单位 {0} 已经存在。", number), refusal::CompanyExists{number});
        if (!parentNumber.empty() && !FindCompany(*store, parentNumber))
            RaiseRefusal(suite_errc::kNotFound, Text("上级单位 {0} 不存在。", parentNumber), refusal::NoSuchParent{parentNumber});
        auto query = store->Prepare("INSERT INTO companies(FNumber, FName, FParentNum) VALUES(?1, ?2, ?3)");
        query.Bind(1, number).Bind(2, name);
        if (parentNumber.empty()) query.BindNull(3);
        else query.Bind(3, parentNumber);
        query.Run();
        (void)MakeOwnKeys(*store, number, newKeyFile);
    });
}

namespace {

// Characters, not bytes: a Chinese password of three characters is as short as it looks.
void RequireLongEnough(const std::string& password) {
    size_t characters = 0;
    for (const unsigned char c : password) characters += (c & 0xC0) != 0x80;
    if (characters < kShortestPassword)
        RefuseChange(suite_errc::kBadInput, "密码至少要有 {0} 个字符。", std::to_string(kShortestPassword));
}

}  // namespace

void AddUser(const std::string& storePath, const std::string& userName, const std::string& companyNum,
             const std::string& password) {
    if (userName.empty()) RefuseChange(suite_errc::kBadInput, "用户需要名称。");
    RequireLongEnough(password);
    const std::string hash = HashPassword(password);
    StoreLease store = OpenStore(storePath);
    // The server cuts a role's name at 63 bytes: a longer one would log in as another name than the user's.
    if (store->Kind() == Engine::Postgresql && userName.size() > 63)
        RefuseChange(suite_errc::kBadInput, "服务器上的用户名最长 63 字节：{0} 太长。", userName);
    store->Transaction([&] {
        auto existing = store->Prepare("SELECT FName FROM users WHERE FName = ?1");
        existing.Bind(1, userName);
        if (existing.Next()) RefuseChange(suite_errc::kAlreadyExists, "用户 {0} 已经存在。", existing.Text(0));
        RequireCompany(*store, companyNum);
        store->Prepare("INSERT INTO users(FName, FPasswordHash, FCompanyNum) VALUES(?1, ?2, ?3)")
            .Bind(1, userName)
            .Bind(2, hash)
            .Bind(3, companyNum)
            .Run();
        ProvideLoginRole(*store, userName, password);
    });
}

void SetPassword(const std::string& storePath, const std::string& userName, const std::string& password) {
    RequireLongEnough(password);
    const std::string hash = HashPassword(password);
    StoreLease store = OpenStore(storePath);
    store->Transaction([&] {
        const int64_t id = UserId(*store, userName);
        store->Prepare("UPDATE users SET FPasswordHash = ?2 WHERE FUserID = ?1").Bind(1, id).Bind(2, hash).Run();
        // A new password ends the sessions that the old one opened.
        store->Prepare("DELETE FROM sessions WHERE FUserID = ?1").Bind(1, id).Run();
        // The role has the user's name as it was added, whatever the letter case it is named by here.
        auto stored = store->Prepare("SELECT FName FROM users WHERE FUserID = ?1");
        stored.Bind(1, id);
        if (stored.Next()) ProvideLoginRole(*store, stored.Text(0), password);
    });
}

void SetUserLanguage(const std::string& storePath, const std::string& userName, const std::string& language) {
    if (language.find(';') != std::string::npos || language.find('=') != std::string::npos)
        RefuseChange(suite_errc::kBadInput, "语言代码不能包含“;”或“=”。");
    StoreLease store = OpenStore(storePath);
    store->Prepare("UPDATE users SET FLanguage = ?2 WHERE FUserID = ?1").Bind(1, UserId(*store, userName)).Bind(2, language).Run();
}

std::string UserLanguage(const std::string& storePath, const std::string& userName) {
    StoreLease store = OpenStore(storePath);
    auto query = store->Prepare("SELECT FLanguage FROM users WHERE FName = ?1");
    query.Bind(1, userName);
    return query.Next() ? query.Text(0) : std::string();
}

void Grant(const std::string& storePath, const std::string& userName, int32_t rightCode) {
    StoreLease store = OpenStore(storePath);
    store->Prepare("INSERT INTO user_rights(FUserID, FRightCode) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
        .Bind(1, UserId(*store, userName))
        .Bind(2, rightCode)
        .Run();
}

void Revoke(const std::string& storePath, const std::string& userName, int32_t rightCode) {
    StoreLease store = OpenStore(storePath);
    store->Prepare("DELETE FROM user_rights WHERE FUserID = ?1 AND FRightCode = ?2")
        .Bind(1, UserId(*store, userName))
        .Bind(2, rightCode)
        .Run();
}

int32_t AddCurrency(const std::string& storePath, const std::string& number, const std::string& name,
                    std::optional<int32_t> id) {
    if (number.empty() || name.empty()) RefuseChange(suite_errc::kBadInput, "币别需要编号和名称。");
    StoreLease store = OpenStore(storePath);
    return store->Transaction([&] {
        if (CurrencyIdByNumber(*store, number) != 0)
            RaiseRefusal(suite_errc::kAlreadyExists, Text("币别 {0} 已经存在。", number), refusal::CurrencyExists{number});
        if (id)
            if (const auto taken = FindCurrency(*store, *id))
                RefuseChange(suite_errc::kAlreadyExists, "币别代码 {0} 已经用于币别 {1}。", *id, taken->number);
        // Without an id the currency takes the next one after the highest, on both engines alike.
        auto query = store->Prepare(
            "INSERT INTO currencies(FCurrencyID, FNumber, FName) "
            "VALUES(coalesce(?1, (SELECT coalesce(max(FCurrencyID), 0) + 1 FROM currencies)), ?2, ?3) RETURNING FCurrencyID");
        if (id) query.Bind(1, *id);
        else query.BindNull(1);
        query.Bind(2, number).Bind(3, name);
        if (!query.Next()) RefuseChange(suite_errc::kStoreFailed, "币别没有存入数据存储。");
        const auto stored = static_cast<int32_t>(query.Int(0));
        query.Run();
        return stored;
    });
}

int32_t AddTemplate(const std::string& storePath, const TemplateInfo& info, const Bytes& storedContent,
                    const std::vector<std::string>& companies) {
    StoreLease store = OpenStore(storePath);
    std::vector<std::string> targets = companies;
    if (targets.empty()) {
        auto query = store->Prepare("SELECT FNumber FROM companies ORDER BY FNumber");
        while (query.Next()) targets.push_back(query.Text(0));
        if (targets.empty())
            RaiseRefusal(suite_errc::kBadInput, Text("数据存储中还没有单位，模板无处可放。"), refusal::NoCompanyYet{});
    }
    return store->Transaction([&] {
        int32_t id = 0;
        for (const auto& company : targets) {
            RequireCompany(*store, company);
            id = UpsertTemplate(*store, company, info, storedContent);
        }
        return id;
    });
}

void SetProfileValue(const std::string& storePath, const std::string& companyNum, const std::string& key,
                     const std::string& value) {
    if (key.empty()) RefuseChange(suite_errc::kBadInput, "配置项需要名称。");
    StoreLease store = OpenStore(storePath);
    RequireCompany(*store, companyNum);
    store->Prepare("INSERT INTO profile(FCompanyNum, FKey, FValue) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(FCompanyNum, FKey) DO UPDATE SET FValue = excluded.FValue")
        .Bind(1, companyNum)
        .Bind(2, key)
        .Bind(3, value)
        .Run();
}

void SetItemData(const std::string& storePath, const ItemDataRow& row) {
    if (row.itemNum.empty()) RefuseChange(suite_errc::kBadInput, "项目数据需要项目编号。");
    // Item data is read with the period of a report, so it takes the periods that reports are stored for
    // (the monthly cycle's are the widest) in the years of the calendar's four digits, as packages do.
    if (!row.day && (!IsStorablePeriod(cycle::kMonthly, row.year, row.period) || row.year < 1 || row.year > 9999))
        RefuseChange(suite_errc::kBadInput, "项目数据的年度须在 1 至 9999 之间，期间须在 1 至 12 之间：不是 {0} 年第 {1} 期。",
                     row.year, row.period);
    StoreLease store = OpenStore(storePath);
    RequireCompany(*store, row.companyNum);
    if (CurrencyIdByNumber(*store, row.currencyNum) == 0)
        RaiseRefusal(suite_errc::kNotFound, Text("币别 {} 不存在。", row.currencyNum), refusal::NoSuchCurrency{row.currencyNum});
    auto query = store->Prepare(
        "INSERT INTO item_data(FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay, "
        "FYearBeginAmount, FYearBeginAccuAmount, FAmount, FAccuAmount) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
        "ON CONFLICT(FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay) DO UPDATE SET "
        "FYearBeginAmount = excluded.FYearBeginAmount, FYearBeginAccuAmount = excluded.FYearBeginAccuAmount, "
        "FAmount = excluded.FAmount, FAccuAmount = excluded.FAccuAmount");
    // Daily item data is kept under its day alone; item data of a period under its year and period.
    query.Bind(1, row.companyNum)
        .Bind(2, row.itemNum)
        .Bind(3, row.currencyNum)
        .Bind(4, static_cast<int64_t>(row.dataClass))
        .Bind(5, row.day ? 0 : row.year)
        .Bind(6, row.day ? 0 : row.period)
        .Bind(7, row.day ? IsoDate(*row.day) : std::string());
    BindAmount(query, 8, row.yearBeginAmount);
    BindAmount(query, 9, row.yearBeginAccuAmount);
    BindAmount(query, 10, row.amount);
    BindAmount(query, 11, row.accuAmount);
    query.Run();
}

void AddRelation(const std::string& storePath, const RelationInfo& relation) {
    CheckRelationInfo(relation);
    StoreLease store = OpenStore(storePath);
    for (const auto* number : {&relation.leftReport, &relation.rightReport})
        if (StoreTemplateId(*store, *number) == 0)
            RaiseRefusal(suite_errc::kNotFound, Text("报表间关系 {0}：报表模板 {1} 不存在。", relation.number, *number),
                         refusal::NoSuchTemplate{relation.number, *number});
    store->Prepare("INSERT INTO relations(FNumber, FName, FLeftRptNum, FLeftSheet, FLeftCell, FOperator, "
                   "FRightRptNum, FRightSheet, FRightCell, FTolerance) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                   "ON CONFLICT(FNumber) DO UPDATE SET FName = excluded.FName, FLeftRptNum = excluded.FLeftRptNum, "
                   "FLeftSheet = excluded.FLeftSheet, FLeftCell = excluded.FLeftCell, FOperator = excluded.FOperator, "
                   "FRightRptNum = excluded.FRightRptNum, FRightSheet = excluded.FRightSheet, "
                   "FRightCell = excluded.FRightCell, FTolerance = excluded.FTolerance")
        .Bind(1, relation.number)
        .Bind(2, relation.name)
        .Bind(3, relation.leftReport)
        .Bind(4, relation.leftSheet)
        .Bind(5, relation.leftCell)
        .Bind(6, relation.op)
        .Bind(7, relation.rightReport)
        .Bind(8, relation.rightSheet)
        .Bind(9, relation.rightCell)
        .Bind(10, relation.tolerance)
        .Run();
}

void SetSetting(const std::string& storePath, std::string_view key, const std::string& value) {
    if (IsDeadlineSetting(key) && !IsDeadlineValue(key, value)) {
        if (IsPeriodDeadline(key))
            RefuseChange(suite_errc::kBadInput, "设置 {0} 是这一期的截止日期，须为日期 yyyy-mm-dd，而不是“{1}”。", key, value);
        RefuseChange(suite_errc::kBadInput,
                     "设置 {0} 须为每期结束后的天数（0 至 3660），对某一期（{0}.2024-05）则须为日期 yyyy-mm-dd，而不是“{1}”。",
                     key, value);
    }
    StoreLease store = OpenStore(storePath);
    WriteSetting(*store, key, value);
}

ExchangeOutcome SendTemplates(const std::string& storePath, const std::string& parentNum, const std::string& memberNum,
                              const std::vector<std::string>& numbers, const std::filesystem::path& directory) {
    StoreLease store = OpenStore(storePath);
    return MakeTemplatePackage(*store, parentNum, memberNum, numbers, directory);
}

ExchangeOutcome ImportData(const std::string& storePath, const std::filesystem::path& package,
                           const std::optional<Actor>& person) {
    StoreLease store = OpenStore(storePath);
    return ImportDataPackage(*store, package, person);
}

std::string KeyCompany(const std::string& storePath, const std::string& companyNum) {
    StoreLease store = OpenStore(storePath);
    if (!companyNum.empty()) {
        RequireCompany(*store, companyNum);
        return companyNum;
    }
    auto query = store->Prepare("SELECT DISTINCT FCompanyNum FROM users ORDER BY FCompanyNum");
    std::vector<std::string> companies;
    while (query.Next()) companies.push_back(query.Text(0));
    if (companies.empty())
        RaiseRefusal(suite_errc::kBadInput, Text("数据存储中还没有用户，无法判断是哪个单位。"), refusal::CompanyNotNamed{});
    if (companies.size() > 1) {
        const std::string named = fmt::format("{}", fmt::join(companies, SuiteText("、")));
        RaiseRefusal(suite_errc::kBadInput, Text("数据存储的用户属于单位 {0}，无法判断是哪一个。", named),
                     refusal::CompanyNotNamed{named});
    }
    return companies.front();
}

KeyOutcome ExportKey(const std::string& storePath, const std::string& companyNum, const std::filesystem::path& file) {
    const std::string company = KeyCompany(storePath, companyNum);
    StoreLease store = OpenStore(storePath);
    const auto keys = OwnKeys(*store, company);
    if (!keys)
        RaiseRefusal(suite_errc::kNotFound, Text("单位 {0} 还没有自己的密钥。", company), refusal::NoOwnKeys{company});
    WritePrivateFile(file, PublicKeyFileText(*keys, FindCompany(*store, company)->name));
    return {company, keys->keyId, Fingerprint(*keys)};
}

KeyOutcome TrustKey(const std::string& storePath, const std::string& companyNum, const std::filesystem::path& file) {
    const PublicKeys keys = ParsePublicKeyFile(AsText(ReadFileAtMost(file, 64u << 10)));
    if (keys.company != companyNum)
        RefuseChange(suite_errc::kBadInput, "{0} 中是单位 {1} 的公钥，而不是单位 {2} 的。", file.string(), keys.company,
                     companyNum);
    StoreLease store = OpenStore(storePath);
    RequireCompany(*store, companyNum);
    PinKeys(*store, keys);
    return {companyNum, keys.keyId, Fingerprint(keys)};
}

std::optional<std::filesystem::path> CopyKeyFile(const std::string& from, const std::string& to) {
    std::filesystem::path source, target;
    {
        StoreLease store = OpenStore(from);
        source = KeyFilePath(*store);
    }
    {
        StoreLease store = OpenStore(to);
        target = KeyFilePath(*store);
    }
    std::error_code missing;
    if (!std::filesystem::exists(source, missing) || source == target) return std::nullopt;
    if (!WriteNewPrivateFile(target, ReadFileAtMost(source, 16u << 20)))
        RefuseChange(suite_errc::kBadInput, "{0} 处已经有密钥文件；副本的私钥在 {1} 中。", target.string(), source.string());
    return target;
}

KeyOutcome RotateKey(const std::string& storePath, const std::string& companyNum, bool newKeyFile) {
    const std::string company = KeyCompany(storePath, companyNum);
    StoreLease store = OpenStore(storePath);
    const PublicKeys keys = MakeOwnKeys(*store, company, newKeyFile);
    // A partner keeps a store of its own exactly when its keys were pinned here, and then it pinned ours.
    std::vector<std::string> partners;
    auto query = store->Prepare(
        "SELECT DISTINCT FCompanyNum FROM company_keys WHERE FOrigin = 'pinned' AND FCurrent <> 0 AND FCompanyNum IN "
        "(SELECT FParentNum FROM companies WHERE FNumber = ?1 "
        "UNION SELECT FNumber FROM companies WHERE FParentNum = ?1) ORDER BY FCompanyNum");
    query.Bind(1, company);
    while (query.Next()) partners.push_back(query.Text(0));
    return {company, keys.keyId, Fingerprint(keys), std::move(partners)};
}

std::string ReadPassword(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) RefuseChange(suite_errc::kBadInput, "没有给出密码。");
    return line;
}

std::string ReadPasswordFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) RefuseChange(suite_errc::kNotFound, "无法读取密码文件 {0}。", path.string());
    return ReadPassword(in);
}

}  // namespace torvane::suite::admin
