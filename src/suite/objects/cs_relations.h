// The session object's report relations: RptObjects.RelationSet lists the relations after Refresh, hands
// each out with its dictionary form, and checks the given relations for the given companies and currencies
// on a date; the result's Show tells the person the failures or that all holds.
#pragma once

#include <vector>

#include "platform/suite/cs_win.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/host_link.h"
#include "suite/objects/relation_check.h"

namespace torvane::suite {

class RelationObject final : public CsRelation {
public:
    explicit RelationObject(RelationInfo info) : info_(std::move(info)) {}
    // A DataRecord with FNumber, FName, FLeftRptNum, FLeftSheet, FLeftCell, FOperator, FRightRptNum,
    // FRightSheet, FRightCell and FTolerance.
    Variant ToDict() override;
    const RelationInfo& Info() const { return info_; }

private:
    [[nodiscard]] Variant Dict() const;
    RelationInfo info_;
};

class CheckResultObject final : public CsCheckResult {
public:
    CheckResultObject(std::vector<RelationOutcome> outcomes, HostLinkRef link)
        : outcomes_(std::move(outcomes)), link_(std::move(link)) {}
    void Show() override;
    [[nodiscard]] bool AllHold() const;

private:
    std::vector<RelationOutcome> outcomes_;
    HostLinkRef link_;
};

// A relation in its dictionary form, read back; fails for anything else.
[[nodiscard]] RelationInfo RelationFromDict(const Variant& dict);

class RelationSetObject final : public CsRelationSet {
public:
    RelationSetObject(LoginRef login, HostLinkRef link) : login_(std::move(login)), link_(std::move(link)) {}
    void Refresh() override;
    int32_t Count() override;
    std::shared_ptr<CsRelation> GetDetailByPos(int32_t position) override;
    // Companies and currencies are the objects of CompanySet and CurrencySet; the relations are dictionary
    // forms. The mode is not read: every check here is the full one.
    std::shared_ptr<CsCheckResult> Check(const std::shared_ptr<DataList>& companies,
                                         const std::shared_ptr<DataList>& currencies,
                                         const std::shared_ptr<DataList>& relations, Date checkDate,
                                         int32_t mode) override;

private:
    LoginRef login_;
    HostLinkRef link_;
    std::vector<RelationInfo> relations_;
};

}  // namespace torvane::suite
