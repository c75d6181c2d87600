#include "suite/objects/cs_win_object.h"

#include <fmt/format.h>

#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/cs_item_data.h"
#include "suite/objects/cs_relations.h"
#include "suite/objects/cs_report_content.h"
#include "suite/objects/sessions.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

class SysParamObject final : public CsSysParam {
public:
    explicit SysParamObject(LoginRef login) : login_(std::move(login)) {}
    std::string GetCompanyNum() override {
        return TracedCall(
            progid::kCsWin, "sysparam.GetCompanyNum", [&] { return Session::Open(login_->sDsn(), right::kView).CompanyNum(); });
    }

private:
    LoginRef login_;
};

class CompanySetObject final : public CsCompanySet {
public:
    explicit CompanySetObject(LoginRef login) : login_(std::move(login)) {}
    ObjectRef GetDetailByNum(const std::string& companyNum) override {
        return TracedCall(
            progid::kCsWin, "CompanyObjects.CompanySet.GetDetailByNum",
            [&]() -> ObjectRef {
                auto session = Session::Open(login_->sDsn(), right::kView);
                // A company outside the session's scope is not there for it.
                auto company = MayRead(session.Db(), session.CompanyNum(), companyNum)
                                   ? FindCompany(session.Db(), companyNum)
                                   : std::nullopt;
                if (!company)
                    RaiseSuiteError(suite_errc::kNotFound,
                                    fmt::format(fmt::runtime(SuiteText("单位 {} 不存在。")), companyNum), "TarnCSCOM");
                return std::make_shared<CompanyObject>(std::move(*company));
            },
            companyNum);
    }

private:
    LoginRef login_;
};

class CompanyObjectsObject final : public CsCompanyObjects {
public:
    explicit CompanyObjectsObject(LoginRef login) : login_(std::move(login)) {}
    std::shared_ptr<CsCompanySet> CompanySet() override { return std::make_shared<CompanySetObject>(login_); }

private:
    LoginRef login_;
};

class CurrencySetObject final : public CsCurrencySet {
public:
    explicit CurrencySetObject(LoginRef login) : login_(std::move(login)) {}
    ObjectRef GetDetailByID(int32_t currencyId) override {
        return TracedCall(
            progid::kCsWin, "CurrencySet.GetDetailByID",
            [&]() -> ObjectRef {
                auto session = Session::Open(login_->sDsn(), right::kView);
                auto currency = FindCurrency(session.Db(), currencyId);
                if (!currency)
                    RaiseSuiteError(suite_errc::kNotFound,
                                    fmt::format(fmt::runtime(SuiteText("币别 {} 不存在。")), currencyId), "TarnCSCOM");
                return std::make_shared<CurrencyObject>(std::move(*currency));
            },
            currencyId);
    }

private:
    LoginRef login_;
};

class RptObjectsObject final : public CsRptObjects {
public:
    RptObjectsObject(LoginRef login, HostLinkRef link) : login_(std::move(login)), link_(std::move(link)) {}
    std::shared_ptr<CsRptContentSet> RptContentSet() override { return std::make_shared<RptContentSetObject>(login_); }
    std::shared_ptr<CsRelationSet> RelationSet() override { return std::make_shared<RelationSetObject>(login_, link_); }
    std::shared_ptr<CsItemDataSet> ItemDataSet() override { return std::make_shared<ItemDataSetObject>(login_); }

private:
    LoginRef login_;
    HostLinkRef link_;
};

}  // namespace

void CsLoginObject::SetSystemName(const std::string& name) {
    TracedCall(progid::kCsWin, "Login.SystemName", [&] { systemName_ = name; }, name);
}

void CsLoginObject::SetsDsn(const std::string& dsn) {
    TracedCall(progid::kCsWin, "Login.sDsn", [&] { dsn_ = dsn; }, SecretArg{dsn});
}

CsWinObject::CsWinObject(HostLinkRef link) : login_(std::make_shared<CsLoginObject>()), link_(std::move(link)) {}

std::shared_ptr<CsSysParam> CsWinObject::sysparam() { return std::make_shared<SysParamObject>(login_); }
std::shared_ptr<CsCompanyObjects> CsWinObject::CompanyObjects() { return std::make_shared<CompanyObjectsObject>(login_); }
std::shared_ptr<CsCurrencySet> CsWinObject::CurrencySet() { return std::make_shared<CurrencySetObject>(login_); }
std::shared_ptr<CsRptObjects> CsWinObject::RptObjects() { return std::make_shared<RptObjectsObject>(login_, link_); }

}  // namespace torvane::suite
