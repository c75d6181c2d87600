#include "suite/suite_fixture.h"

#include <random>

#include "floor/component_state.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "suite/admin/suite_admin.h"
#include "suite/i18n/catalogues.h"
#include "suite/objects/property_store.h"
#include "suite/objects/session_string.h"
#include "suite/objects/sessions.h"
#include "suite/objects/stored_content.h"
#include "suite/register_suite_components.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/store/store_pool.h"
#include "suite/trace/call_trace.h"
#include "workbook/page_properties.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

struct BaseSuite {
    std::unique_ptr<TempDir> dir;
    std::string store;
    std::string keeperToken, viewerToken;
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

std::string LabelOf(const Variant& storedContent) {
    if (storedContent.Type() != VarType::Bytes) return {};
    const Variant label = suite::ReadStoredCell(storedContent.BytesValue(), "", "A1");
    return label.IsString() ? label.StringValue() : std::string();
}

void ResetSuiteProcess() {
    suite::CallTrace::Open("");
    suite::ResetStorePool();
    suite::ResetPropertyStore();
    suite::ResetCatalogues();
    ResetComponentState();
    ResetPageProperties();
    ResetLocalisation();
    SetClockForTests(std::nullopt);
    ComponentRegistry::Instance().Reset();
    RegisterSuiteComponents(ComponentRegistry::Instance());
}

void SuiteTest::SetUpTestSuite() {
    using namespace suite::admin;
    auto& base = Base();
    if (base.dir) return;
    base.dir = std::make_unique<TempDir>();
    base.store = base.dir->File("base.db");
    CreateSuiteStore(base.store);
    AddCompany(base.store, "00", "集团总部");
    AddCompany(base.store, "01", "华东分公司", "00");
    AddCurrency(base.store, "RMB", "人民币", kRmb);
    AddCurrency(base.store, "USD", "美元", kUsd);
    AddCurrency(base.store, "HKD", "港币", kHkd);
    AddCurrency(base.store, "*", "所有币别", kPlaceholder);
    AddTemplate(base.store, {0, "M01", "资产负债表", 1, 0, false, {}}, StoredContent("template M01"));
    AddTemplate(base.store, {0, "Q01", "利润表", 3, 0, false, {}}, StoredContent("template Q01"));
    AddTemplate(base.store, {0, "D01", "资金日报", 0, 0, false, {}}, StoredContent("template D01"));
    SetProfileValue(base.store, "01", "BaseCurrencyID", "1");
    SetProfileValue(base.store, "01", "ModelCanBeUpdate", "0");
    AddUser(base.store, "keeper", "01", "keeper-password");
    AddUser(base.store, "viewer", "01", "viewer-password");
    for (const auto& right : kRights) Grant(base.store, "keeper", right.code);
    Grant(base.store, "viewer", RightCode("view"));
    base.keeperToken = TokenOf(suite::Login(base.store, "keeper", "keeper-password", "CHS"));
    base.viewerToken = TokenOf(suite::Login(base.store, "viewer", "viewer-password", "CHS"));
    // Closing the connections folds the write-ahead log into the file, which is then whole for copying.
    suite::ResetStorePool();
}

void SuiteTest::TearDownTestSuite() {}

void SuiteTest::SetUp() {
    ResetSuiteProcess();
    store = dir.File("suite.db");
    fs::copy_file(Base().store, store);
    keeperProps = suite::MakeSessionString({store, Base().keeperToken, "CHS"});
    viewerProps = suite::MakeSessionString({store, Base().viewerToken, "CHS"});
    Publish(keeperProps);
}

void SuiteTest::TearDown() { ResetSuiteProcess(); }

void SuiteTest::Publish(const std::string& propsString) {
    suite::PublishProcessProperty(suite::kPropsStringProperty, propsString);
    suite::PublishProcessProperty(suite::kLanguageProperty, suite::ParseSessionString(propsString)->language);
}

}  // namespace torvane::testing
