#include "suite/objects/cs_relations.h"

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/sessions.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

template <class T>
std::shared_ptr<T> ItemAs(const DataList& list, int32_t index, const char* what) {
    const Variant& item = list.Item(index);
    auto object = item.IsObject() ? std::dynamic_pointer_cast<T>(item.ObjectValue()) : nullptr;
    if (!object) RaiseSuiteError(suite_errc::kBadInput, std::string("the list holds something that is no ") + what, "TarnCSCOM");
    return object;
}

}  // namespace

Variant RelationObject::ToDict() {
    return TracedCall(progid::kCsWin, "RptObjects.RelationSet.Relation.ToDict", [&] { return Dict(); });
}

Variant RelationObject::Dict() const {
    auto dict = std::make_shared<DataRecord>();
    dict->SetField("FNumber", info_.number);
    dict->SetField("FName", info_.name);
    dict->SetField("FLeftRptNum", info_.leftReport);
    dict->SetField("FLeftSheet", info_.leftSheet);
    dict->SetField("FLeftCell", info_.leftCell);
    dict->SetField("FOperator", info_.op);
    dict->SetField("FRightRptNum", info_.rightReport);
    dict->SetField("FRightSheet", info_.rightSheet);
    dict->SetField("FRightCell", info_.rightCell);
    dict->SetField("FTolerance", info_.tolerance);
    return Variant(dict);
}

RelationInfo RelationFromDict(const Variant& dict) {
    auto record = dict.IsObject() ? std::dynamic_pointer_cast<DataRecord>(dict.ObjectValue()) : nullptr;
    if (!record) RaiseSuiteError(suite_errc::kBadInput, "the relations list holds something that is no relation", "TarnCSCOM");
    RelationInfo info{CStr(record->GetField("FNumber")),     CStr(record->GetField("FName")),
                      CStr(record->GetField("FLeftRptNum")), CStr(record->GetField("FLeftSheet")),
                      CStr(record->GetField("FLeftCell")),   CStr(record->GetField("FOperator")),
                      CStr(record->GetField("FRightRptNum")), CStr(record->GetField("FRightSheet")),
                      CStr(record->GetField("FRightCell")),  CDbl(record->GetField("FTolerance"))};
    CheckRelationInfo(info);
    return info;
}

void CheckResultObject::Show() {
    TracedCall(progid::kCsWin, "RptObjects.RelationSet.Check.Show",
               [&] {
                   if (!AllHold()) ++link_->outcome.failedRelationChecks;
                   MessageService().ShowMessage(DescribeOutcomes(outcomes_));
               });
}

bool CheckResultObject::AllHold() const {
    for (const auto& outcome : outcomes_)
        if (outcome.kind != RelationOutcome::Kind::Holds) return false;
    return true;
}

void RelationSetObject::Refresh() {
    TracedCall(progid::kCsWin, "RptObjects.RelationSet.Refresh", [&] {
        auto session = Session::Open(login_->sDsn(), right::kView);
        relations_ = LoadRelations(session.Db());
    });
}

int32_t RelationSetObject::Count() {
    return TracedCall(progid::kCsWin, "RptObjects.RelationSet.Count", [&] { return static_cast<int32_t>(relations_.size()); });
}

std::shared_ptr<CsRelation> RelationSetObject::GetDetailByPos(int32_t position) {
    return TracedCall(
        progid::kCsWin, "RptObjects.RelationSet.GetDetailByPos",
        [&]() -> std::shared_ptr<CsRelation> {
            if (position < 1 || position > static_cast<int32_t>(relations_.size())) RaiseError(errc::kSubscriptOutOfRange);
            return std::make_shared<RelationObject>(relations_[static_cast<size_t>(position - 1)]);
        },
        position);
}

std::shared_ptr<CsCheckResult> RelationSetObject::Check(const std::shared_ptr<DataList>& companies,
                                                        const std::shared_ptr<DataList>& currencies,
                                                        const std::shared_ptr<DataList>& relations, Date checkDate,
                                                        int32_t mode) {
    return TracedCall(
        progid::kCsWin, "RptObjects.RelationSet.Check",
        [&]() -> std::shared_ptr<CsCheckResult> {
            if (!companies || !currencies || !relations)
                RaiseSuiteError(suite_errc::kBadInput, "the relation check needs its three lists", "TarnCSCOM");
            std::vector<CompanyInfo> companyRows;
            for (int32_t i = companies->LowerBound(); i <= companies->UpperBound(); ++i)
                companyRows.push_back(ItemAs<CompanyObject>(*companies, i, "company")->Info());
            std::vector<CurrencyInfoRow> currencyRows;
            for (int32_t i = currencies->LowerBound(); i <= currencies->UpperBound(); ++i)
                currencyRows.push_back(ItemAs<CurrencyObject>(*currencies, i, "currency")->Info());
            std::vector<RelationInfo> relationRows;
            for (int32_t i = relations->LowerBound(); i <= relations->UpperBound(); ++i)
                relationRows.push_back(RelationFromDict(relations->Item(i)));
            auto session = Session::Open(login_->sDsn(), right::kView);
            for (const auto& company : companyRows)
                if (!MayRead(session.Db(), session.CompanyNum(), company.number))
                    RaiseSuiteError(suite_errc::kNotFound,
                                    fmt::format(fmt::runtime(SuiteText("单位 {} 不存在。")), company.number), "TarnCSCOM");
            return std::make_shared<CheckResultObject>(
                CheckRelations(session.Db(), session.CompanyNum(), companyRows, currencyRows, relationRows, checkDate), link_);
        },
        companies, currencies, relations, checkDate, mode);
}

}  // namespace torvane::suite
