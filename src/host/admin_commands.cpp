#include "host/admin_commands.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/host_session.h"
#include "host/interrupt_cleanup.h"
#include "host/host_text.h"
#include "host/password_input.h"
#include "host/refusal_advice.h"
#include "host/store_views.h"
#include "host/template_warnings.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/text.h"
#include "suite/admin/demo_suite.h"
#include "suite/admin/suite_admin.h"
#include "suite/admin/template_import.h"
#include "suite/objects/companies.h"
#include "suite/objects/exchange_package.h"
#include "suite/store/schema.h"
#include "suite/store/settings.h"
#include "suite/store/store_copy.h"
#include "suite/store/store_location.h"
#include "suite/store/store_pool.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;
namespace admin = suite::admin;

struct Admin {
    const std::string store;
    const bool storeGiven;  // by --suite or $TORVANE_SUITE: the next commands must find it too
    const CommandArgs& args;
    Output& output;
};

void Done(Admin& a) { a.output.Result(Variant(true)); }

std::string CompanyParent(const std::string& store, const std::string& company) {
    suite::StoreLease lease = suite::OpenStore(store);
    const auto found = suite::FindCompany(*lease, company);
    if (!found)
        throw HostError(HostText("单位 {0} 不存在：请先用 torvane suite add-company {0} 名称 添加它。", company),
                        failure::kNotFound);
    if (found->parentNumber.empty())
        throw HostError(HostText("单位 {0} 没有上级单位：请用 --from 指定发送模板的单位。", company), failure::kBadInput);
    return found->parentNumber;
}

std::vector<std::string> Companies(const std::string& store) {
    suite::StoreLease lease = suite::OpenStore(store);
    auto query = lease->Prepare("SELECT FNumber FROM companies ORDER BY FNumber");
    std::vector<std::string> numbers;
    while (query.Next()) numbers.push_back(query.Text(0));
    return numbers;
}

// A folder of its own for seeding the demo, removed with whatever is left in it.
struct SeedingFolder {
    explicit SeedingFolder(const fs::path& beside)
        : path(beside / fmt::format(".torvane-demo-{:08x}", std::random_device{}())) {}
    ~SeedingFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
    CleanupOnInterrupt onInterrupt{[this] {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }};
};

// What to do next, as commands to type: a hint for the person at a terminal, which a script that reads the
// output does not get.
void Next(Admin& a, std::initializer_list<std::string> commands) {
    if (a.output.Json() || ::isatty(STDOUT_FILENO) == 0) return;
    auto say = [&](const std::string& command) { a.output.Item("next", "next", command, command); };
    if (a.storeGiven) say("export TORVANE_SUITE='" + ShownStore(a.store) + "'");
    for (const auto& command : commands) say(command);
}

void ReportDemo(Admin& a, const admin::DemoSuite& demo, const fs::path& passwords) {
    a.output.Field("store", ShownStore(a.store));
    a.output.Field("company", HostText("{0}（上级单位 {1}）", demo.memberNum, demo.parentNum));
    a.output.Field("users", HostText("{0}（全部权限），{1}（只能查看）", demo.keeper.name, demo.viewer.name));
    a.output.Field("passwords", passwords.string());
    const std::string login =
        fmt::format("awk '$1 == \"{}\" {{print $2}}' {} | torvane login --user {}", demo.keeper.name,
                    passwords.filename().string(), demo.keeper.name);
    Next(a, {login, "printf 'tick M01\\nclick cmdOK\\n' | torvane fill", "torvane list"});
    Done(a);
}

void RequireFree(const fs::path& path) {
    std::error_code error;
    if (fs::exists(path, error))
        throw HostError(HostText("{0} 处已经有文件：请先把它移走。", path.string()), failure::kExists);
}

// The demo is seeded in a folder of its own beside the store and moved into place, so that the store
// ends up where --suite says and nothing is left half made when the seeding fails.
void InitDemo(Admin& a) {
    const fs::path target(a.store);
    RequireFree(target);
    const SeedingFolder folder(target.parent_path());
    const admin::DemoSuite demo = admin::SeedDemoSuite(folder.path);
    // Every connection is closed first, so that the store is whole in its one file.
    suite::ResetStorePool();
    const fs::path passwords = target.parent_path() / (target.stem().string() + "-passwords.txt");
    RequireFree(passwords);
    fs::rename(demo.store, target);
    std::error_code error;
    for (const char* suffix : {"-wal", "-shm", ".keys"})
        if (fs::exists(demo.store + suffix, error)) fs::rename(demo.store + suffix, a.store + suffix);
    fs::rename(demo.passwordFile, passwords);
    ReportDemo(a, demo, passwords);
}

// A server store is seeded where it is; its users' passwords go to the working directory.
void InitDemoOnServer(Admin& a) {
    const fs::path passwords = fs::absolute("torvane-suite-passwords.txt");
    RequireFree(passwords);
    const SeedingFolder folder(passwords.parent_path());
    const admin::DemoSuite demo = admin::SeedDemoSuite(folder.path, a.store);
    fs::rename(demo.passwordFile, passwords);
    ReportDemo(a, demo, passwords);
}

void Init(Admin& a) {
    if (a.args.demo) return suite::IsServerLocation(a.store) ? InitDemoOnServer(a) : InitDemo(a);
    admin::CreateSuiteStore(a.store);
    const auto [inbox, outbox] = admin::MakeExchangeFolders(a.store);
    a.output.Field("store", ShownStore(a.store));
    a.output.Field("inbox", HostText("{0}（templates、data、decisions）", inbox.string()));
    a.output.Field("outbox", HostText("{0}（templates、data、decisions）", outbox.string()));
    Next(a, {"torvane suite add-company 00 集团总部",
             "torvane suite add-company 01 华东分公司 --parent 00",
             "torvane suite add-currency 1 RMB 人民币",
             "torvane suite add-template M01 资产负债表 --cycle 1 --content m01.xlsx",
             "torvane suite add-user clerk --company 01        # the password from standard input",
             "torvane suite grant clerk all",
             "torvane login --user clerk"});
    Done(a);
}

void Migrate(Admin& a) {
    int32_t before = 0;
    { [[maybe_unused]] suite::StoreLease lease = suite::MigrateStore(a.store, &before); }
    a.output.Field("store", ShownStore(a.store));
    a.output.Field("schema", before == suite::kSchemaVersion
                                 ? HostText("第 {0} 版，已是最新", before)
                                 : HostText("第 {0} 版已升级到第 {1} 版", before, suite::kSchemaVersion));
    Done(a);
}

void Copy(Admin& a) {
    const std::string from = StorePath(a.args.from), to = StorePath(a.args.to);
    const suite::StoreCopy copy = suite::CopyStore(from, to);
    a.output.Field("from", ShownStore(from));
    a.output.Field("to", ShownStore(to));
    for (const auto& table : copy.tables)
        a.output.Field("table", HostText("{0}：{1} 行，校验和 {2}", table.table, table.rows, table.checksum));
    a.output.Field("workbooks", HostText("{0} 个，校验和 {1}", copy.workbooks, copy.workbookChecksum));
    // The secret keys are no part of the store; the copy gets them beside it.
    if (const auto keys = admin::CopyKeyFile(from, to)) a.output.Field("keys", keys->string());
    Done(a);
}

void AddUser(Admin& a) {
    const std::string password = ReadNewPassword(HostText("{0} 的密码：", a.args.user) + " ");
    admin::AddUser(a.store, a.args.user, a.args.company, password);
    if (!a.args.language.empty()) admin::SetUserLanguage(a.store, a.args.user, a.args.language);
    Done(a);
}

void SetPassword(Admin& a) {
    admin::SetPassword(a.store, a.args.user, ReadNewPassword(HostText("{0} 的密码：", a.args.user) + " "));
    Done(a);
}

void Grant(Admin& a) {
    std::vector<int32_t> codes;
    for (const auto& word : a.args.words) {
        if (word == "all")
            for (const auto& right : admin::kRights) codes.push_back(right.code);
        else
            codes.push_back(admin::RightCode(word));
    }
    for (int32_t code : codes) admin::Grant(a.store, a.args.user, code);
    Done(a);
}

void AddCurrency(Admin& a) {
    a.output.Result(Variant(admin::AddCurrency(a.store, a.args.number, a.args.name, a.args.id)));
}

void AddTemplate(Admin& a) {
    std::error_code error;
    if (!fs::exists(a.args.file, error))
        throw HostError(HostText("没有文件 {0}：--content 需要一个 .xlsx 工作簿。", a.args.file), failure::kNotFound);
    suite::TemplateInfo info;
    info.number = a.args.number;
    info.name = a.args.name;
    info.cycle = a.args.cycle;
    const admin::ImportedTemplate imported = admin::ImportTemplateXlsx(a.store, info, a.args.file, a.args.companies);
    for (const std::string& warning : FunctionWarnings(imported.unknownFunctions)) a.output.Field("warning", warning);
    a.output.Result(Variant(imported.id));
}

// A yes-or-no profile whose every value but FALSE would allow: a mistyped value must not allow by accident.
bool IsYesOrNoProfile(const std::string& key) { return UCase(Trim(key)) == "MODELCANBEUPDATE"; }

void SetProfile(Admin& a) {
    if (IsYesOrNoProfile(a.args.key) && UCase(Trim(a.args.value)) != "TRUE" && UCase(Trim(a.args.value)) != "FALSE")
        throw HostError(HostText("{0} 只取 TRUE 或 FALSE，而不是“{1}”。", a.args.key, a.args.value), failure::kBadInput);
    const auto companies = a.args.company.empty() ? Companies(a.store) : std::vector<std::string>{a.args.company};
    if (companies.empty())
        throw HostError(HostText("数据存储中还没有单位：请先用 torvane suite add-company 添加单位。"), failure::kNotFound);
    for (const auto& company : companies) admin::SetProfileValue(a.store, company, a.args.key, a.args.value);
    Done(a);
}

void AddItem(Admin& a) {
    admin::ItemDataRow row;
    row.companyNum = a.args.company;
    row.itemNum = a.args.item;
    row.currencyNum = a.args.currency;
    if (!a.args.day.empty()) {
        row.day = ParseDateText(a.args.day);
        if (!row.day) throw HostError(HostText("--day {0} 不是日期（yyyy-mm-dd）。", a.args.day), failure::kBadInput);
    } else if (!a.args.year || !a.args.period) {
        throw HostError(HostText("add-item 需要 --year 和 --period；日报的项目数据需要 --day。"), failure::kBadInput);
    } else {
        row.year = *a.args.year;
        row.period = *a.args.period;
    }
    row.amount = a.args.amount;
    row.accuAmount = a.args.accu;
    row.yearBeginAmount = a.args.yearBegin;
    row.yearBeginAccuAmount = a.args.yearBeginAccu;
    admin::SetItemData(a.store, row);
    Done(a);
}

void AddRelation(Admin& a) {
    suite::RelationInfo relation;
    relation.number = a.args.relationNumber.empty() ? a.args.name : a.args.relationNumber;
    relation.name = a.args.name;
    relation.leftReport = a.args.leftTemplate;
    std::tie(relation.leftSheet, relation.leftCell) = SplitPlace(a.args.leftCell);
    relation.op = a.args.op;
    relation.rightReport = a.args.rightTemplate;
    std::tie(relation.rightSheet, relation.rightCell) = SplitPlace(a.args.rightCell);
    relation.tolerance = a.args.tolerance;
    admin::AddRelation(a.store, relation);
    Done(a);
}

void PrintOutcome(Admin& a, const suite::ExchangeOutcome& outcome) {
    a.output.List("refused");
    for (const auto& refusal : outcome.refusals) a.output.Item("refused", "refused", refusal, refusal);
    a.output.List("notes");
    for (const auto& note : outcome.notes) a.output.Item("notes", "note", note, note);
    if (!outcome.summary.empty()) a.output.Field("summary", outcome.summary);
    if (!outcome.written.empty()) a.output.Field("package", outcome.written.string());
    TellAdvice(outcome.refused, a.output);
}

void PublishTemplates(Admin& a) {
    const std::string parent = a.args.parent.empty() ? CompanyParent(a.store, a.args.company) : a.args.parent;
    const auto outcome = admin::SendTemplates(a.store, parent, a.args.company, a.args.words, a.args.directory);
    PrintOutcome(a, outcome);
    a.output.Result(Variant(!outcome.written.empty()));
}

// The parent files the package into its folder of incoming data packages and imports what waits there.
void ImportData(Admin& a) {
    const auto session = SessionOnStore(a.store);
    const auto person = session ? std::optional<suite::Actor>({session->companyNum, session->userName}) : std::nullopt;
    const auto outcome = admin::ImportData(a.store, a.args.file, person);
    PrintOutcome(a, outcome);
    a.output.Result(Variant(outcome.refusals.empty()));
}

void PrintKey(Admin& a, const admin::KeyOutcome& key) {
    a.output.Field("company", key.company);
    a.output.Field("key", key.keyId);
    a.output.Field("fingerprint", key.fingerprint);
}

void ExportKey(Admin& a) {
    PrintKey(a, admin::ExportKey(a.store, a.args.company, a.args.file));
    a.output.Field("written", a.args.file);
    Done(a);
}

void TrustKey(Admin& a) {
    PrintKey(a, admin::TrustKey(a.store, a.args.company, a.args.file));
    Done(a);
}

void RotateKey(Admin& a) {
    const admin::KeyOutcome key = admin::RotateKey(a.store, a.args.company, a.args.newKeyFile);
    PrintKey(a, key);
    // Until they trust the new keys, the partners refuse what this company signs with them.
    if (!key.partners.empty()) {
        const std::string partners = fmt::format("{}", fmt::join(key.partners, HostText("、")));
        a.output.Field("send",
                       HostText("请用 torvane suite export-key --company {0} 文件 导出新的公钥，交给单位 {1}；对方核对指纹后运行 torvane suite trust {0} 文件。在此之前，对方不接收本单位用新密钥签名的数据包。",
                                key.company, partners),
                       {{"command", "torvane suite export-key --company " + key.company}, {"partners", key.partners}});
    }
    Done(a);
}

using Handler = std::function<void(Admin&)>;

const std::map<std::string, Handler, std::less<>>& Handlers() {
    static const std::map<std::string, Handler, std::less<>> handlers = {
        {"init", Init},
        {"migrate", Migrate},
        {"copy", Copy},
        {"add-company",
         [](Admin& a) {
             admin::AddCompany(a.store, a.args.number, a.args.name, a.args.parent, a.args.newKeyFile);
             Done(a);
         }},
        {"add-user", AddUser},
        {"set-password", SetPassword},
        {"grant", Grant},
        {"add-currency", AddCurrency},
        {"add-template", AddTemplate},
        {"set-profile", SetProfile},
        {"add-item", AddItem},
        {"add-relation", AddRelation},
        {"publish-templates", PublishTemplates},
        {"import-data", ImportData},
        {"export-key", ExportKey},
        {"trust", TrustKey},
        {"rotate-key", RotateKey},
        {"set-setting",
         [](Admin& a) {
             admin::SetSetting(a.store, a.args.key, a.args.value);
             Done(a);
         }},
        {"list", [](Admin& a) { ListStore(a.store, a.args.key, a.output); }},
    };
    return handlers;
}

}  // namespace

void RunSuiteCommand(const std::string& command, const GlobalOptions& options, const CommandArgs& args, Output& output) {
    const auto handler = Handlers().find(command);
    if (handler == Handlers().end())
        throw HostError(HostText("没有 suite 命令 {0}：torvane suite --help 列出所有命令。", command));
    Admin admin{StorePath(options.suite), options.suiteGiven, args, output};
    handler->second(admin);
}

}  // namespace torvane::host
