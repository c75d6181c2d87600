#include "suite/suite_fixture.h"

#include <fstream>
#include <random>

#include <fmt/format.h>

#include "platform/automation/component_registry.h"
#include "platform/automation/process_state.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/calls/session_string.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/exchange.h"
#include "suite/objects/sessions.h"
#include "suite/objects/stored_content.h"
#include "suite/register_suite_components.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "support/pg_cluster.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// The session tokens of the fixture's four users.
struct Tokens {
    std::string keeper, viewer, chief, sibling;
};

struct BaseSuite {
    std::unique_ptr<TempDir> dir;
    std::string store;
    Tokens tokens;
};

BaseSuite& Base() {
    static BaseSuite base;
    return base;
}

std::string TokenOf(const std::string& propsString) { return suite::ParseSessionString(propsString)->token; }

}  // namespace

TempDir::TempDir() {
    static std::mt19937_64 random{std::random_device{}()};
    path_ = fs::temp_directory_path() / ("torvane-suite-" + std::to_string(random()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

suite::Workbook Labelled(const std::string& label) {
    suite::Workbook book;
    book.AddSheet("Sheet1").SetValue("A1", Variant(label));
    return book;
}

}  // namespace

Bytes StoredContent(const std::string& label) { return suite::WriteStoredForm(Labelled(label)); }
Bytes XlsxContent(const std::string& label) { return suite::WriteXlsx(Labelled(label)); }

void SaveThroughSession(const std::string& props, int32_t year, int32_t period, const Bytes& content) {
    suite::CsWinObject csWin;
    csWin.Login()->SetsDsn(props);
    auto record = csWin.RptObjects()->RptContentSet()->CreateNew();
    record->SetRptGroupID(kMonthlyId);
    record->SetRptType(1);
    record->SetCurrencyID(kRmb);
    record->SetCompanyNum("01");
    record->SetYear(year);
    record->SetPeriod(period);
    record->SetDay(Date::FromCivil(1900, 1, 1));
    record->SetRptContent(Variant(content));
    record->SetIsChecked(false);
    record->Save();
}

std::string LabelOf(const Variant& storedContent) {
    if (storedContent.Type() != VarType::Bytes) return {};
    const Variant label = suite::ReadStoredCell(storedContent.BytesValue(), "", "A1");
    return label.IsString() ? label.StringValue() : std::string();
}

void ResetSuiteProcess() {
    ResetProcessState();
    HostLink() = std::make_shared<suite::HostLink>();
    RegisterSuiteComponents(ComponentRegistry::Instance(), HostLink());
}

suite::HostLinkRef& HostLink() {
    static suite::HostLinkRef link;
    return link;
}

namespace {

// Builds the fixture's suite in the store at that location, its secret keys in the key file given (beside the
// store when none is); returns the tokens of the users' sessions.
Tokens Seed(const std::string& location, const std::string& keyFile = {}) {
    using namespace suite::admin;
    CreateSuiteStore(location);
    // The secret keys that add-company makes go where the fixture keeps them for its copies.
    if (!keyFile.empty()) SetSetting(location, suite::setting::kKeyFile, keyFile);
    AddCompany(location, "00", "集团总部");
    AddCompany(location, "01", "华东分公司", "00");
    AddCompany(location, "02", "华南分公司", "00");
    AddCurrency(location, "RMB", "人民币", kRmb);
    AddCurrency(location, "USD", "美元", kUsd);
    AddCurrency(location, "HKD", "港币", kHkd);
    AddCurrency(location, "*", "所有币别", kPlaceholder);
    AddTemplate(location, {0, "M01", "资产负债表", 1, 0, false, {}}, StoredContent("template M01"));
    AddTemplate(location, {0, "Q01", "利润表", 3, 0, false, {}}, StoredContent("template Q01"));
    AddTemplate(location, {0, "D01", "资金日报", 0, 0, false, {}}, StoredContent("template D01"));
    SetProfileValue(location, "01", "BaseCurrencyID", "1");
    SetProfileValue(location, "01", "ModelCanBeUpdate", "0");
    AddUser(location, "keeper", "01", "keeper-password");
    AddUser(location, "viewer", "01", "viewer-password");
    AddUser(location, "chief", "00", "chief-password");
    AddUser(location, "sibling", "02", "sibling-password");
    for (const auto& right : kRights) {
        Grant(location, "keeper", right.code);
        Grant(location, "chief", right.code);
        Grant(location, "sibling", right.code);
    }
    Grant(location, "viewer", RightCode("view"));
    const Tokens tokens{TokenOf(suite::Login(location, "keeper", "keeper-password", "CHS")),
                        TokenOf(suite::Login(location, "viewer", "viewer-password", "CHS")),
                        TokenOf(suite::Login(location, "chief", "chief-password", "CHS")),
                        TokenOf(suite::Login(location, "sibling", "sibling-password", "CHS"))};
    // Closing the connections folds the write-ahead log into the file, which is then whole for copying; on
    // the server, a database to copy may have no connections.
    suite::ResetStorePool();
    return tokens;
}

// The server's template database of the run, built by the first test process that needs it.
constexpr const char* kServerBase = "torvane_suite_base";

// The key file of the server's template database, which each test's copy takes a copy of.
fs::path ServerKeyFile(const PgCluster& cluster) {
    return fs::path(cluster.Folder()) / (std::string(kServerBase) + ".keys");
}

Tokens ServerBase(const PgCluster& cluster) {
    Tokens tokens;
    const fs::path tokenFile = fs::path(cluster.Folder()) / (std::string(kServerBase) + ".tokens");
    cluster.Exclusively([&] {
        if (!cluster.HasDatabase(kServerBase)) {
            const std::string building = cluster.CreateDatabase();
            tokens = Seed(cluster.Location(building), ServerKeyFile(cluster).string());
            cluster.Superuser("postgres", fmt::format("ALTER DATABASE {} RENAME TO {}", building, kServerBase));
            std::ofstream(tokenFile) << tokens.keeper << "\n" << tokens.viewer << "\n" << tokens.chief << "\n"
                                     << tokens.sibling << "\n";
            return;
        }
        std::ifstream in(tokenFile);
        for (std::string* token : {&tokens.keeper, &tokens.viewer, &tokens.chief, &tokens.sibling}) std::getline(in, *token);
    });
    return tokens;
}

}  // namespace

std::string EngineName(const ::testing::TestParamInfo<suite::Engine>& info) {
    return info.param == suite::Engine::Sqlite ? "sqlite" : "postgresql";
}

void SuiteTest::SetUp() {
    ResetSuiteProcess();
    Tokens tokens;
    fs::path baseKeys;
    if (OnServer()) {
        PgCluster* cluster = PgCluster::Shared();
        if (!cluster) GTEST_SKIP() << PgCluster::Notice();
        tokens = ServerBase(*cluster);
        baseKeys = ServerKeyFile(*cluster);
        database = cluster->CreateDatabase(kServerBase);
        store = cluster->Location(database);
        // A server store's exchange folders are the working directory's unless set: the test's own ones.
        suite::admin::SetSetting(store, suite::setting::kInboxDirectory, dir.File("inbox"));
        suite::admin::SetSetting(store, suite::setting::kOutboxDirectory, dir.File("outbox"));
        suite::admin::SetSetting(store, suite::setting::kKeyFile, dir.File("suite.keys"));
    } else {
        auto& base = Base();
        if (!base.dir) {
            base.dir = std::make_unique<TempDir>();
            base.store = base.dir->File("base.db");
            base.tokens = Seed(base.store);
        }
        store = dir.File("suite.db");
        fs::copy_file(base.store, store);
        tokens = base.tokens;
        baseKeys = base.store + ".keys";
    }
    // The key file goes with its store: the secret halves of the companies' key pairs.
    {
        const fs::path keys = OnServer() ? fs::path(dir.File("suite.keys")) : fs::path(store + ".keys");
        fs::copy_file(baseKeys, keys);
        fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_write);
    }
    keeperProps = suite::MakeSessionString({store, tokens.keeper, "CHS"});
    viewerProps = suite::MakeSessionString({store, tokens.viewer, "CHS"});
    chiefProps = suite::MakeSessionString({store, tokens.chief, "CHS"});
    siblingProps = suite::MakeSessionString({store, tokens.sibling, "CHS"});
    Publish(keeperProps);
}

void SuiteTest::TearDown() {
    ResetSuiteProcess();
    if (!database.empty()) PgCluster::Shared()->DropDatabase(database);
}

void SuiteTest::Publish(const std::string& propsString) {
    suite::PublishProcessProperty(suite::kPropsStringProperty, propsString);
    suite::PublishProcessProperty(suite::kLanguageProperty, suite::ParseSessionString(propsString)->language);
}

}  // namespace torvane::testing
