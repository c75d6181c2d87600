// Recording fakes of the suite's components, one for each interface of platform/suite, shared by the tests of
// every layer. A fake records each call made on it (its label, the member's C++ name and the arguments, in
// order) in one log for all fakes, answers what the test has put into its public fields, and raises the error
// that the test set with Fail(member). Property reads and the members that only lead to another object
// (CsWin::RptObjects, CsRptObjects::RptContentSet, ...) are not recorded.
//
//   auto info = RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo);
//   info->exists = false;
//   ... code under test ...
//   EXPECT_EQ(CallsTo("RptContentInfo", "IsExists")[0].args[1], Variant(" FRptGroupID=7 ..."));
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dataservices/template_catalogue.h"
#include "floor/component_state.h"
#include "floor/help_key.h"
#include "floor/wait_cursor.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/process_state.h"
#include "platform/forms/form.h"
#include "platform/services/recordset.h"
#include "platform/suite/audit.h"
#include "platform/suite/chm_help.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/currency_info.h"
#include "platform/suite/frm_res_loader.h"
#include "platform/suite/func_info.h"
#include "platform/suite/lang_info.h"
#include "platform/suite/mem_file_ctrl.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/res_loader.h"
#include "platform/suite/rpt_content_info.h"
#include "platform/suite/rpt_group_info.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/rpt_sample_info.h"
#include "platform/suite/rpt_sample_update.h"
#include "platform/suite/security_info.h"
#include "platform/suite/share_props.h"
#include "platform/suite/version_convert.h"
#include "platform/suite/view_exchange.h"
#include "platform/suite/view_relation.h"
#include "support/recording_ui.h"
#include "workbook/page_properties.h"

namespace torvane::testing {

// ---- The call log ----

struct SuiteCall {
    std::string object;  // the fake's label, its interface's name: "RptContentInfo", "CsRptContent"
    std::string member;  // "IsExists", "SetRptGroupID"
    std::vector<Variant> args;
    // RptContentInfo.IsExists(String "props", String " FRptGroupID=7"): kinds shown, so Integer 1 and
    // Long 1 differ.
    std::string Text() const;
};

// Every call of every fake since the last reset, in order.
std::vector<SuiteCall>& SuiteCalls();
// The calls of one object, or of one of its members.
std::vector<SuiteCall> CallsTo(std::string_view object, std::string_view member = {});
// Text() of the calls of one object, or of all calls when no object is named.
std::vector<std::string> CallTexts(std::string_view object = {});
// From now on the call that makes the log hold n calls raises the error, whichever fake and member it is,
// after it is recorded: the fault injection of a test that runs a method once for every call it makes.
// 0 ends it, and so does ResetSuiteState.
void FailCallNumber(size_t n, ComError error = ComError(5, "injected failure"));

// What every fake shares: its label, the failures that the test set, and how often the registry handed it out.
class FakeBase {
public:
    explicit FakeBase(std::string object) : object_(std::move(object)) {}
    virtual ~FakeBase() = default;

    // From now on the member raises the error on each call, after recording it; Succeed undoes that.
    void Fail(std::string member, ComError error = ComError(5, "fake failure"));
    void Succeed(std::string_view member);

    int created = 0;

protected:
    void Record(std::string_view member, std::vector<Variant> args = {}) const;
    // A property assignment: recorded with the value, then kept.
    template <class Field, class Value>
    void RecordSet(std::string_view member, Field& field, const Value& value) {
        Record(member, {Variant(value)});
        field = value;
    }

private:
    std::string object_;
    std::map<std::string, ComError, std::less<>> failures_;
};

// ---- Session, rights, localisation, help ----

inline constexpr std::string_view kFakePropsString = "Store=fake.db;Session=fake-token;Language=CHS;";

struct FakeShareProps : ShareProps, FakeBase {
    FakeShareProps() : FakeBase("ShareProps") {}
    std::map<std::string, Variant> values;  // a property that is not set reads as Empty
    Variant getproperty(int32_t& processId, std::string& name) override;
    void setproperty(int32_t processId, const std::string& name, const Variant& value) override;
};

struct FakeSecurityInfo : SecurityInfo, FakeBase {
    FakeSecurityInfo() : FakeBase("SecurityInfo") {}
    Variant answer = true;
    Variant AccessCheck(const std::string& propsString, int16_t system, int16_t kind, int32_t& rightCode) override;
};

struct FakeLangInfo : LangInfo, FakeBase {
    FakeLangInfo() : FakeBase("LangInfo") {}
    Variant language = "CHS";
    int asked = 0;  // a property read, counted instead of recorded
    Variant CurrentLanguage() override;
};

struct FakeResLoader : ResLoader, FakeBase {
    FakeResLoader() : FakeBase("ResLoader") {}
    std::map<std::string, std::string> translations;  // a text without one comes back as it is
    std::string baseName, languageId;
    std::string ResFileBaseName() const override { return baseName; }
    void SetResFileBaseName(const std::string& name) override { RecordSet("SetResFileBaseName", baseName, name); }
    std::string LanguageID() const override { return languageId; }
    void SetLanguageID(const std::string& language) override { RecordSet("SetLanguageID", languageId, language); }
    std::string LoadString(std::string& text) override;
};

struct FakeFrmResLoader : FrmResLoader, FakeBase {
    FakeFrmResLoader() : FakeBase("FrmResLoader") {}
    Variant SetFrmFont(Form& form, std::string& language) override;  // records the form's caption
};

struct FakeChmHelp : ClsCHMHelp, FakeBase {
    FakeChmHelp() : FakeBase("ClsCHMHelp") {}
    Variant ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context, const std::string& file,
                     int32_t window) override;
};

// ---- The consolidation session object and its members ----

struct FakeCsLogin : CsLogin, FakeBase {
    FakeCsLogin() : FakeBase("CsLogin") {}
    std::string systemName, dsn;
    std::string SystemName() const override { return systemName; }
    void SetSystemName(const std::string& name) override { RecordSet("SetSystemName", systemName, name); }
    std::string sDsn() const override { return dsn; }
    void SetsDsn(const std::string& value) override { RecordSet("SetsDsn", dsn, value); }
};

struct FakeCsSysParam : CsSysParam, FakeBase {
    FakeCsSysParam() : FakeBase("CsSysParam") {}
    std::string companyNum = "01";
    std::string GetCompanyNum() override;
};

struct FakeCsCompanySet : CsCompanySet, FakeBase {
    FakeCsCompanySet() : FakeBase("CsCompanySet") {}
    ObjectRef detail = std::make_shared<Object>();
    ObjectRef GetDetailByNum(const std::string& companyNum) override;
};

struct FakeCsCompanyObjects : CsCompanyObjects {
    std::shared_ptr<FakeCsCompanySet> companySet = std::make_shared<FakeCsCompanySet>();
    std::shared_ptr<CsCompanySet> CompanySet() override { return companySet; }
};

struct FakeCsCurrencySet : CsCurrencySet, FakeBase {
    FakeCsCurrencySet() : FakeBase("CsCurrencySet") {}
    ObjectRef detail = std::make_shared<Object>();
    ObjectRef GetDetailByID(int32_t currencyId) override;
};

struct FakeCsRptContent : CsRptContent, FakeBase {
    FakeCsRptContent() : FakeBase("CsRptContent") {}
    int32_t rptGroupId = 0;
    int16_t rptType = 0;
    int32_t currencyId = 0;
    std::string companyNum;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
    Variant rptContent;
    bool isChecked = false;
    int32_t RptGroupID() const override { return rptGroupId; }
    void SetRptGroupID(int32_t value) override { RecordSet("SetRptGroupID", rptGroupId, value); }
    int16_t RptType() const override { return rptType; }
    void SetRptType(int16_t value) override { RecordSet("SetRptType", rptType, value); }
    int32_t CurrencyID() const override { return currencyId; }
    void SetCurrencyID(int32_t value) override { RecordSet("SetCurrencyID", currencyId, value); }
    std::string CompanyNum() const override { return companyNum; }
    void SetCompanyNum(const std::string& value) override { RecordSet("SetCompanyNum", companyNum, value); }
    int32_t Year() const override { return year; }
    void SetYear(int32_t value) override { RecordSet("SetYear", year, value); }
    int32_t Period() const override { return period; }
    void SetPeriod(int32_t value) override { RecordSet("SetPeriod", period, value); }
    Date Day() const override { return day; }
    void SetDay(Date value) override { RecordSet("SetDay", day, value); }
    Variant RptContent() const override { return rptContent; }
    void SetRptContent(const Variant& value) override { RecordSet("SetRptContent", rptContent, value); }
    bool IsChecked() const override { return isChecked; }
    void SetIsChecked(bool value) override { RecordSet("SetIsChecked", isChecked, value); }
    void Save() override;
};

struct FakeCsRptContentSet : CsRptContentSet, FakeBase {
    FakeCsRptContentSet() : FakeBase("CsRptContentSet") {}
    std::shared_ptr<CsRptContent> detail = std::make_shared<FakeCsRptContent>();  // what GetDetail finds
    std::vector<std::shared_ptr<FakeCsRptContent>> created;                     // what CreateNew made
    std::shared_ptr<CsRptContent> GetDetail(const std::string& filter) override;
    void Delete(const std::shared_ptr<CsRptContent>& record) override;
    std::shared_ptr<CsRptContent> CreateNew() override;
};

struct FakeCsRelation : CsRelation, FakeBase {
    FakeCsRelation() : FakeBase("CsRelation") {}
    Variant dict = "relation";
    Variant ToDict() override;
};

struct FakeCsCheckResult : CsCheckResult, FakeBase {
    FakeCsCheckResult() : FakeBase("CsCheckResult") {}
    void Show() override;
};

struct FakeCsRelationSet : CsRelationSet, FakeBase {
    FakeCsRelationSet() : FakeBase("CsRelationSet") {}
    std::vector<std::shared_ptr<CsRelation>> relations;
    std::shared_ptr<FakeCsCheckResult> result = std::make_shared<FakeCsCheckResult>();
    void Refresh() override;
    int32_t Count() override;
    std::shared_ptr<CsRelation> GetDetailByPos(int32_t position) override;  // error 9 outside 1 to Count
    std::shared_ptr<CsCheckResult> Check(const std::shared_ptr<DataList>& companies,
                                         const std::shared_ptr<DataList>& currencies,
                                         const std::shared_ptr<DataList>& relations, Date checkDate,
                                         int32_t mode) override;
};

struct FakeCsItemData : CsItemData, FakeBase {
    FakeCsItemData() : FakeBase("CsItemData") {}
    std::string companyNum, currencyNum;
    Variant itemNum;
    int16_t dataClass = 0;
    int32_t year = 0, period = 0, dataType = 0;
    Date day;
    Variant yearBeginAmount, yearBeginAccuAmount, amount, accuAmount;
    std::string CompanyNum() const override { return companyNum; }
    void SetCompanyNum(const std::string& value) override { RecordSet("SetCompanyNum", companyNum, value); }
    Variant ItemNum() const override { return itemNum; }
    void SetItemNum(const Variant& value) override { RecordSet("SetItemNum", itemNum, value); }
    std::string CurrencyNum() const override { return currencyNum; }
    void SetCurrencyNum(const std::string& value) override { RecordSet("SetCurrencyNum", currencyNum, value); }
    int16_t DataClass() const override { return dataClass; }
    void SetDataClass(int16_t value) override { RecordSet("SetDataClass", dataClass, value); }
    int32_t Year() const override { return year; }
    void SetYear(int32_t value) override { RecordSet("SetYear", year, value); }
    int32_t Period() const override { return period; }
    void SetPeriod(int32_t value) override { RecordSet("SetPeriod", period, value); }
    Date Day() const override { return day; }
    void SetDay(Date value) override { RecordSet("SetDay", day, value); }
    int32_t DataType() const override { return dataType; }
    void SetDataType(int32_t value) override { RecordSet("SetDataType", dataType, value); }
    Variant YearBeginAmount() const override { return yearBeginAmount; }
    Variant YearBeginAccuAmount() const override { return yearBeginAccuAmount; }
    Variant Amount() const override { return amount; }
    Variant AccuAmount() const override { return accuAmount; }
};

struct FakeCsItemDataSet : CsItemDataSet, FakeBase {
    FakeCsItemDataSet() : FakeBase("CsItemDataSet") {}
    std::shared_ptr<CsItemData> detail = std::make_shared<FakeCsItemData>();  // what GetDetailByObject finds
    std::vector<std::shared_ptr<FakeCsItemData>> created;
    std::shared_ptr<CsItemData> CreateNew() override;
    std::shared_ptr<CsItemData> GetDetailByObject(const std::shared_ptr<CsItemData>& query) override;
};

struct FakeCsRptObjects : CsRptObjects {
    std::shared_ptr<FakeCsRptContentSet> rptContentSet = std::make_shared<FakeCsRptContentSet>();
    std::shared_ptr<FakeCsRelationSet> relationSet = std::make_shared<FakeCsRelationSet>();
    std::shared_ptr<FakeCsItemDataSet> itemDataSet = std::make_shared<FakeCsItemDataSet>();
    std::shared_ptr<CsRptContentSet> RptContentSet() override { return rptContentSet; }
    std::shared_ptr<CsRelationSet> RelationSet() override { return relationSet; }
    std::shared_ptr<CsItemDataSet> ItemDataSet() override { return itemDataSet; }
};

struct FakeCsWin : CsWin, FakeBase {
    FakeCsWin() : FakeBase("CsWin") {}
    std::shared_ptr<FakeCsLogin> login = std::make_shared<FakeCsLogin>();
    std::shared_ptr<FakeCsSysParam> sysParam = std::make_shared<FakeCsSysParam>();
    std::shared_ptr<FakeCsCompanyObjects> companyObjects = std::make_shared<FakeCsCompanyObjects>();
    std::shared_ptr<FakeCsCurrencySet> currencySet = std::make_shared<FakeCsCurrencySet>();
    std::shared_ptr<FakeCsRptObjects> rptObjects = std::make_shared<FakeCsRptObjects>();
    std::shared_ptr<CsLogin> Login() override { return login; }
    std::shared_ptr<CsSysParam> sysparam() override { return sysParam; }
    std::shared_ptr<CsCompanyObjects> CompanyObjects() override { return companyObjects; }
    std::shared_ptr<CsCurrencySet> CurrencySet() override { return currencySet; }
    std::shared_ptr<CsRptObjects> RptObjects() override { return rptObjects; }
};

// ---- Consolidation client, converter, encoder, function driver, audit ----

struct FakeViewExchange : ViewExchange, FakeBase {
    FakeViewExchange() : FakeBase("ViewExchange") {}
    std::shared_ptr<CsWin> session;  // what SetoCsWin received
    Variant answer = true;
    void SetoCsWin(std::shared_ptr<CsWin> value) override;
    Variant ReceiveModel(const std::string& systemName) override;
    Variant MakeData(const std::string& systemName) override;
};

struct FakeViewRelation : ViewRelation, FakeBase {
    FakeViewRelation() : FakeBase("ViewRelation") {}
    std::shared_ptr<CsWin> session;
    Variant answer = true;
    void SetoCsWin(std::shared_ptr<CsWin> value) override;
    Variant Check() override;
};

struct FakeVersionConvert : VersionConvert, FakeBase {
    FakeVersionConvert() : FakeBase("VersionConvert") {}
    // The answers of the two conversions; Empty hands the content back as it came.
    Variant newForm, oldForm;
    Variant ConvertToNewVertion(const Variant& content, bool flag) override;
    Variant BackToOldVertion(const Variant& content, bool flag) override;
};

// Encodes a value as "FAKE<n>", n its place in encoded; Decode gives the value back, and fails on other text.
struct FakeMemFileCtrl : MemFileCtrl, FakeBase {
    FakeMemFileCtrl() : FakeBase("MemFileCtrl") {}
    std::vector<Variant> encoded;
    void Encode(Variant& value) override;
    void Decode(Variant& value) override;
};

struct FakeFuncInfo : FuncInfo, FakeBase {
    FakeFuncInfo() : FakeBase("FuncInfo") {}
    std::map<std::string, Variant> properties;
    Variant result;         // what CallFunc puts into its result argument
    Variant status = 0;     // what CallFunc answers
    Variant Properties(const std::string& name) override;
    void SetProperties(const std::string& name, const Variant& value) override;
    Variant CallFunc(std::string& name, Variant& params, Variant& resultArg,
                     const std::shared_ptr<ZQS20>& workbook) override;
};

struct FakeAudit : CAudit, FakeBase {
    FakeAudit() : FakeBase("CAudit") {}
    bool answer = true;
    // Runs inside DoAudit, as the recalculation would: lets a test raise the control's function-call event.
    std::function<void(ZQSpread120&)> during;
    bool DoAudit(const std::shared_ptr<ZQSpread120>& spreadsheet, const std::string& templateName,
                 const std::string& currencyName) override;
};

// ---- Catalogue and stored data ----

// A record set with these fields and rows (one value per field).
std::shared_ptr<Recordset> MakeRows(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows = {});

struct FakeRptGroupInfo : RptGroupInfo, FakeBase {
    FakeRptGroupInfo() : FakeBase("RptGroupInfo") {}
    std::shared_ptr<Recordset> rows = MakeRows(
        {"FRptGroupID", "FRptGroupNum", "FRptGroupName", "FCycleID", "FBaseRptStyle", "FIsModule", "FUptDate"});
    std::shared_ptr<Recordset> GetList(const std::string& propsString, const std::string& filter,
                                       const std::string& sortField) override;
};

struct FakeRptGroupUpdate : RptGroupUpdate, FakeBase {
    FakeRptGroupUpdate() : FakeBase("RptGroupUpdate") {}
    bool answer = true;
    std::vector<int32_t> refused;  // templates that are not deleted whatever the answer
    bool DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) override;
};

struct FakeRptSampleInfo : RptSampleInfo, FakeBase {
    FakeRptSampleInfo() : FakeBase("RptSampleInfo") {}
    std::shared_ptr<DataRecord> detail;  // nothing found unless the test sets one
    std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) override;
};

struct FakeRptSampleUpdate : RptSampleUpdate, FakeBase {
    FakeRptSampleUpdate() : FakeBase("RptSampleUpdate") {}
    bool answer = true;
    std::shared_ptr<DataRecord> saved;  // the record of the last Save
    bool Save(const std::string& propsString, const std::shared_ptr<DataRecord>& record) override;
};

struct FakeRptContentInfo : RptContentInfo, FakeBase {
    FakeRptContentInfo() : FakeBase("RptContentInfo") {}
    bool exists = true;
    std::shared_ptr<DataRecord> detail;  // nothing found unless the test sets one
    bool IsExists(const std::string& propsString, const std::string& filter) override;
    std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) override;
};

struct FakeCurrencyInfo : CurrencyInfo, FakeBase {
    FakeCurrencyInfo() : FakeBase("CurrencyInfo") {}
    std::shared_ptr<Recordset> rows = MakeRows({"FCurrencyID", "FNumber", "FName"});
    std::shared_ptr<Recordset> GetNameList(const std::string& propsString, const std::string& filter,
                                           const std::string& sortField) override;
};

struct FakeCsRetrieve : CsRetrieve, FakeBase {
    FakeCsRetrieve() : FakeBase("CsRetrieve") {}
    std::shared_ptr<Recordset> deletedTemplates =
        MakeRows({"FRptGroupNum", "FRptGroupName", "FCycleID", "FBaseRptStyle"});
    bool existAnswer = true;
    std::shared_ptr<DataList> existList = std::make_shared<DataList>();  // replaces GetExistRpt's list argument
    std::map<std::string, Variant> profile;                              // a key without a value reads as ""
    bool deletedReportFound = false;
    Variant deletedReportContent;
    Variant rptGroupId = 0, currencyId = 0, companyNum = "01", csData;
    std::shared_ptr<Recordset> GetDelCsSample(const std::string& propsString) override;
    bool GetExistRpt(const std::string& propsString, int32_t year, int32_t month, Date day, int32_t currencyId,
                     std::shared_ptr<DataList>& list) override;
    Variant ReadProfileValue(const std::string& propsString, const std::string& key) override;
    bool GetDeleteCsRpt(const std::string& propsString, const std::string& rptGroupNum, int32_t year, int32_t period,
                        Date day, const std::string& currencyNum, const std::string& companyNumArg,
                        Variant& content) override;
    Variant GetRptGroupID(const std::string& propsString, const std::string& key) override;
    Variant GetCurrencyID(const std::string& propsString, const std::string& currencyNum) override;
    Variant GetCurCompanyNum(const std::string& propsString) override;
    Variant GetCsData(const std::string& propsString, int32_t& year, int32_t& period, Date& day, int32_t& rptGroupIdArg,
                      int32_t& currencyIdArg, std::string& companyNumArg) override;
};

// ---- Registration and the fixture ----

// Registers a factory that hands out this one fake, counting in its created field how often.
template <class Fake>
std::shared_ptr<Fake> RegisterFake(std::string_view progId, std::shared_ptr<Fake> fake = std::make_shared<Fake>()) {
    ComponentRegistry::Instance().Register(std::string(progId), [fake] {
        ++fake->created;
        return fake;
    });
    return fake;
}

// The property store with a session string, as a logged-in host has it.
inline std::shared_ptr<FakeShareProps> RegisterSession(std::string_view propsString = kFakePropsString) {
    auto props = RegisterFake<FakeShareProps>(progid::kShareProps);
    props->values["PropsString"] = std::string(propsString);
    return props;
}

// Forgets every registered component, the process-wide state of the component and the call log.
inline void ResetSuiteState() { ResetProcessState(); }

// A test with fresh process-wide state before and after it, and a recording UI.
class SuiteFixture : public ::testing::Test {
protected:
    SuiteFixture() { ResetSuiteState(); }
    ~SuiteFixture() override { ResetSuiteState(); }
    RecordingUiGuard ui;
};

}  // namespace torvane::testing
