#include "support/fake_suite.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/automation/process_state.h"
#include "platform/forms/form.h"

namespace torvane::testing {

std::string SuiteCall::Text() const {
    std::string text = object + "." + member + "(";
    for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + DebugText(args[i]);
    return text + ")";
}

std::vector<SuiteCall>& SuiteCalls() {
    static std::vector<SuiteCall> calls;
    return calls;
}

namespace {

// A callNumber of 0 means that nothing is injected: Record compares it with the log's size after
// appending, which is at least 1.
struct InjectedFailure {
    size_t callNumber = 0;
    ComError error{0};
};

InjectedFailure& Injected() {
    static InjectedFailure injected;
    return injected;
}

}  // namespace

// The number is an absolute size of the log, not a count from this moment. With 3 calls already
// logged, n = 4 hits the next call, while n = 2 cannot fire until the log is cleared and filled
// again. A second call replaces the earlier setting.
void FailCallNumber(size_t n, ComError error) { Injected() = {n, std::move(error)}; }

const ProcessState kFakeSuiteState([] {
    SuiteCalls().clear();
    FailCallNumber(0);
});

// Returns copies, so the result stays valid when the log grows or is cleared. An empty member
// matches every member, but an empty object is no wildcard here, unlike in CallTexts.
std::vector<SuiteCall> CallsTo(std::string_view object, std::string_view member) {
    std::vector<SuiteCall> found;
    for (const auto& call : SuiteCalls())
        if (call.object == object && (member.empty() || call.member == member)) found.push_back(call);
    return found;
}

std::vector<std::string> CallTexts(std::string_view object) {
    std::vector<std::string> texts;
    for (const auto& call : SuiteCalls())
        if (object.empty() || call.object == object) texts.push_back(call.Text());
    return texts;
}

// The name must equal the string that the fake passes to Record, such as "GetDetail". Members that
// do not record cannot be made to fail this way. Setting the same member again replaces its error.
void FakeBase::Fail(std::string member, ComError error) {
    failures_.insert_or_assign(std::move(member), std::move(error));
}

// Does nothing for a member without a failure. The lookup takes a string_view directly because the
// map is ordered by std::less<>.
void FakeBase::Succeed(std::string_view member) {
    if (auto it = failures_.find(member); it != failures_.end()) failures_.erase(it);
}

// Const because the log lives outside the fake and failures_ is only read, so const members can
// record too.
void FakeBase::Record(std::string_view member, std::vector<Variant> args) const {
    SuiteCalls().push_back({object_, std::string(member), std::move(args)});
    // Tested after the append, so the failing call is itself call number n. It comes before the
    // member's own failure and wins when both apply. The log then grows past n, so the error is
    // raised once unless the log is cleared.
    if (const InjectedFailure& injected = Injected(); SuiteCalls().size() == injected.callNumber) throw injected.error;
    if (auto it = failures_.find(member); it != failures_.end()) throw it->second;
}

// ---- Session, rights, localisation, help ----

Variant FakeShareProps::getproperty(int32_t& processId, std::string& name) {
    Record("getproperty", {processId, name});
    auto it = values.find(name);
    // Uses find rather than operator[], so reading an unknown property does not add it to the
    // values a test may inspect.
    return it == values.end() ? Variant() : it->second;
}

// The process id is logged but is not part of the key: a value set under one id is read back under
// another.
void FakeShareProps::setproperty(int32_t processId, const std::string& name, const Variant& value) {
    Record("setproperty", {processId, name, value});
    values[name] = value;
}

Variant FakeSecurityInfo::AccessCheck(const std::string& propsString, int16_t system, int16_t kind,
                                      int32_t& rightCode) {
    Record("AccessCheck", {propsString, system, kind, rightCode});
    return answer;
}

// Bypasses Record, so this read uses up no call number and Fail has no effect on it.
Variant FakeLangInfo::CurrentLanguage() {
    ++asked;
    return language;
}

std::string FakeResLoader::LoadString(std::string& text) {
    Record("LoadString", {text});
    auto it = translations.find(text);
    return it == translations.end() ? text : it->second;
}

Variant FakeFrmResLoader::SetFrmFont(Form& form, std::string& language) {
    Record("SetFrmFont", {form.Caption(), language});
    return true;
}

Variant FakeChmHelp::ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context,
                              const std::string& file, int32_t window) {
    Record("ShowHELP", {helpId, kind, topic, context, file, window});
    return true;
}

// ---- The consolidation session object and its members ----

std::string FakeCsSysParam::GetCompanyNum() {
    Record("GetCompanyNum");
    return companyNum;
}

ObjectRef FakeCsCompanySet::GetDetailByNum(const std::string& companyNum) {
    Record("GetDetailByNum", {companyNum});
    return detail;
}

ObjectRef FakeCsCurrencySet::GetDetailByID(int32_t currencyId) {
    Record("GetDetailByID", {currencyId});
    return detail;
}

void FakeCsRptContent::Save() { Record("Save"); }

std::shared_ptr<CsRptContent> FakeCsRptContentSet::GetDetail(const std::string& filter) {
    Record("GetDetail", {filter});
    return detail;
}

// Only logs the request. The fields detail and created stay as they are, so a later GetDetail
// still returns the same record.
void FakeCsRptContentSet::Delete(const std::shared_ptr<CsRptContent>& record) {
    Record("Delete", {Variant(record)});
}

std::shared_ptr<CsRptContent> FakeCsRptContentSet::CreateNew() {
    Record("CreateNew");
    // This created is the set's own list, which hides the counter of the same name in FakeBase. It
    // shares ownership of the record, so a test can examine what the code under test filled in.
    created.push_back(std::make_shared<FakeCsRptContent>());
    return created.back();
}

Variant FakeCsRelation::ToDict() {
    Record("ToDict");
    return dict;
}

void FakeCsCheckResult::Show() { Record("Show"); }

void FakeCsRelationSet::Refresh() { Record("Refresh"); }

int32_t FakeCsRelationSet::Count() {
    Record("Count");
    return static_cast<int32_t>(relations.size());
}

// Positions count from 1: with three relations, position 3 reads index 2, while 0 and 4 raise the
// error. The call is logged before the range check, so a bad position can be seen in the log.
std::shared_ptr<CsRelation> FakeCsRelationSet::GetDetailByPos(int32_t position) {
    Record("GetDetailByPos", {position});
    if (position < 1 || position > static_cast<int32_t>(relations.size())) RaiseError(errc::kSubscriptOutOfRange);
    return relations[static_cast<size_t>(position - 1)];
}

std::shared_ptr<CsCheckResult> FakeCsRelationSet::Check(const std::shared_ptr<DataList>& companies,
                                                        const std::shared_ptr<DataList>& currencies,
                                                        const std::shared_ptr<DataList>& relationList,
                                                        Date checkDate, int32_t mode) {
    Record("Check", {Variant(companies), Variant(currencies), Variant(relationList), checkDate, mode});
    return result;
}

std::shared_ptr<CsItemData> FakeCsItemDataSet::CreateNew() {
    Record("CreateNew");
    created.push_back(std::make_shared<FakeCsItemData>());
    return created.back();
}

// The query is logged but not matched against anything; the answer is detail whatever was asked.
std::shared_ptr<CsItemData> FakeCsItemDataSet::GetDetailByObject(const std::shared_ptr<CsItemData>& query) {
    Record("GetDetailByObject", {Variant(query)});
    return detail;
}

// ---- Consolidation client, converter, encoder, function driver, audit ----

void FakeViewExchange::SetoCsWin(std::shared_ptr<CsWin> value) {
    // Must come before the move below, which leaves value null.
    Record("SetoCsWin", {Variant(value)});
    session = std::move(value);
}

Variant FakeViewExchange::ReceiveModel(const std::string& systemName) {
    Record("ReceiveModel", {systemName});
    return answer;
}

Variant FakeViewExchange::MakeData(const std::string& systemName) {
    Record("MakeData", {systemName});
    return answer;
}

void FakeViewRelation::SetoCsWin(std::shared_ptr<CsWin> value) {
    Record("SetoCsWin", {Variant(value)});
    session = std::move(value);
}

Variant FakeViewRelation::Check() {
    Record("Check");
    return answer;
}

Variant FakeVersionConvert::ConvertToNewVertion(const Variant& content, bool flag) {
    Record("ConvertToNewVertion", {content, flag});
    return newForm.IsEmpty() ? content : newForm;
}

Variant FakeVersionConvert::BackToOldVertion(const Variant& content, bool flag) {
    Record("BackToOldVertion", {content, flag});
    return oldForm.IsEmpty() ? content : oldForm;
}

// Replaces the caller's value in place, after logging the original. The first value becomes
// "FAKE0" and the second "FAKE1"; the number is the size after the append, less one.
void FakeMemFileCtrl::Encode(Variant& value) {
    Record("Encode", {value});
    encoded.push_back(value);
    value = fmt::format("FAKE{}", encoded.size() - 1);
}

void FakeMemFileCtrl::Decode(Variant& value) {
    Record("Decode", {value});
    // A value that is not a string becomes empty text and so fails the prefix check below.
    const std::string text = value.IsString() ? value.StringValue() : std::string();
    if (text.rfind("FAKE", 0) != 0) RaiseError(errc::kInvalidCall, "no encoded value");
    const double index = Val(text.substr(4));
    // The size test refuses a bare "FAKE", which has no number. The range is checked while index
    // is still a double, since converting a negative or too large double to size_t is undefined.
    // With two stored values, "FAKE1" passes and "FAKE2" is refused.
    if (text.size() == 4 || index < 0 || index >= static_cast<double>(encoded.size()))
        RaiseError(errc::kInvalidCall, "no encoded value");
    value = encoded[static_cast<size_t>(index)];
}

Variant FakeFuncInfo::Properties(const std::string& name) {
    auto it = properties.find(name);
    return it == properties.end() ? Variant() : it->second;
}

void FakeFuncInfo::SetProperties(const std::string& name, const Variant& value) {
    Record("SetProperties", {name, value});
    properties[name] = value;
}

// The log holds the name, the parameters and the workbook, but not the result argument. That
// argument is written only when Record does not throw, so a failing call leaves the caller's
// variable alone.
Variant FakeFuncInfo::CallFunc(std::string& name, Variant& params, Variant& resultArg,
                               const std::shared_ptr<ZQS20>& workbook) {
    Record("CallFunc", {name, params, Variant(workbook)});
    resultArg = result;
    return status;
}

bool FakeAudit::DoAudit(const std::shared_ptr<ZQSpread120>& spreadsheet, const std::string& templateName,
                        const std::string& currencyName) {
    Record("DoAudit", {Variant(spreadsheet), templateName, currencyName});
    // Runs after DoAudit is logged, so calls that the callback makes on fakes follow it in the
    // log. An empty callback or a null spreadsheet skips this step.
    if (during && spreadsheet) during(*spreadsheet);
    return answer;
}

// ---- Catalogue and stored data ----

std::shared_ptr<Recordset> MakeRows(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows) {
    auto set = std::make_shared<Recordset>(std::move(fields));
    for (auto& row : rows) set->AddRow(std::move(row));
    return set;
}

std::shared_ptr<Recordset> FakeRptGroupInfo::GetList(const std::string& propsString, const std::string& filter,
                                                     const std::string& sortField) {
    Record("GetList", {propsString, filter, sortField});
    // Every call hands out the same record set with its one cursor. Without the rewind, a second
    // reader would start where the first one stopped. The filter and sort field are logged but not
    // applied to the rows.
    rows->MoveFirst();
    return rows;
}

bool FakeRptGroupUpdate::DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) {
    Record("DeleteForce", {propsString, rptGroupId, keepData});
    // With answer true and refused holding 7, deleting 7 gives false and deleting 8 gives true.
    // With answer false every deletion is refused.
    return answer && std::find(refused.begin(), refused.end(), rptGroupId) == refused.end();
}

std::shared_ptr<DataRecord> FakeRptSampleInfo::GetDetail(const std::string& propsString, const std::string& filter) {
    Record("GetDetail", {propsString, filter});
    return detail;
}

bool FakeRptSampleUpdate::Save(const std::string& propsString, const std::shared_ptr<DataRecord>& record) {
    Record("Save", {propsString, Variant(record)});
    // Kept even when answer is false, so a test of a rejected save can still look at the record.
    // The pointer is shared, so later changes to the record show here as well.
    saved = record;
    return answer;
}

bool FakeRptContentInfo::IsExists(const std::string& propsString, const std::string& filter) {
    Record("IsExists", {propsString, filter});
    return exists;
}

std::shared_ptr<DataRecord> FakeRptContentInfo::GetDetail(const std::string& propsString, const std::string& filter) {
    Record("GetDetail", {propsString, filter});
    return detail;
}

std::shared_ptr<Recordset> FakeCurrencyInfo::GetNameList(const std::string& propsString, const std::string& filter,
                                                         const std::string& sortField) {
    Record("GetNameList", {propsString, filter, sortField});
    rows->MoveFirst();
    return rows;
}

std::shared_ptr<Recordset> FakeCsRetrieve::GetDelCsSample(const std::string& propsString) {
    Record("GetDelCsSample", {propsString});
    deletedTemplates->MoveFirst();
    return deletedTemplates;
}

bool FakeCsRetrieve::GetExistRpt(const std::string& propsString, int32_t year, int32_t month, Date day,
                                 int32_t currency, std::shared_ptr<DataList>& list) {
    Record("GetExistRpt", {propsString, year, month, day, currency, Variant(list)});
    // Replaces the caller's list whatever existAnswer is; the log entry was made with the list
    // passed in. Caller and test then share existList, so changes by one are seen by the other.
    list = existList;
    return existAnswer;
}

Variant FakeCsRetrieve::ReadProfileValue(const std::string& propsString, const std::string& key) {
    Record("ReadProfileValue", {propsString, key});
    auto it = profile.find(key);
    return it == profile.end() ? Variant("") : it->second;
}

bool FakeCsRetrieve::GetDeleteCsRpt(const std::string& propsString, const std::string& rptGroupNum, int32_t year,
                                    int32_t period, Date day, const std::string& currencyNum,
                                    const std::string& companyNumArg, Variant& content) {
    Record("GetDeleteCsRpt", {propsString, rptGroupNum, year, period, day, currencyNum, companyNumArg});
    // When no deleted report is found, content keeps the value the caller gave it. It is also left
    // out of the logged arguments.
    if (deletedReportFound) content = deletedReportContent;
    return deletedReportFound;
}

Variant FakeCsRetrieve::GetRptGroupID(const std::string& propsString, const std::string& key) {
    Record("GetRptGroupID", {propsString, key});
    return rptGroupId;
}

Variant FakeCsRetrieve::GetCurrencyID(const std::string& propsString, const std::string& currencyNum) {
    Record("GetCurrencyID", {propsString, currencyNum});
    return currencyId;
}

Variant FakeCsRetrieve::GetCurCompanyNum(const std::string& propsString) {
    Record("GetCurCompanyNum", {propsString});
    return companyNum;
}

// The reference parameters are logged but never written, so the caller's values come back
// unchanged.
Variant FakeCsRetrieve::GetCsData(const std::string& propsString, int32_t& year, int32_t& period, Date& day,
                                  int32_t& rptGroupIdArg, int32_t& currencyIdArg, std::string& companyNumArg) {
    Record("GetCsData", {propsString, year, period, day, rptGroupIdArg, currencyIdArg, companyNumArg});
    return csData;
}

}  // namespace torvane::testing
