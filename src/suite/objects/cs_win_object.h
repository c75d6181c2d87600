// TarnCSCOM.csWin: the consolidation session object. Its login carries the system name and the session
// string (sDsn); every member below it checks that session at each call, so the object can be kept between
// calls and still refuses a session that has expired meanwhile.
#pragma once

#include <memory>
#include <string>

#include "platform/suite/cs_win.h"
#include "suite/objects/companies.h"
#include "suite/objects/host_link.h"

namespace torvane::suite {

class CsLoginObject final : public CsLogin {
public:
    std::string SystemName() const override { return systemName_; }
    // Both writes are traced, the session string as «PropsString».
    void SetSystemName(const std::string& name) override;
    std::string sDsn() const override { return dsn_; }
    void SetsDsn(const std::string& dsn) override;

private:
    std::string systemName_;
    std::string dsn_;
};

using LoginRef = std::shared_ptr<const CsLoginObject>;

// A company as CompanySet.GetDetailByNum hands it out, and a currency as CurrencySet.GetDetailByID does.
class CompanyObject final : public Object {
public:
    explicit CompanyObject(CompanyInfo info) : info_(std::move(info)) {}
    const CompanyInfo& Info() const { return info_; }

private:
    CompanyInfo info_;
};

class CurrencyObject final : public Object {
public:
    explicit CurrencyObject(CurrencyInfoRow info) : info_(std::move(info)) {}
    const CurrencyInfoRow& Info() const { return info_; }

private:
    CurrencyInfoRow info_;
};

class CsWinObject final : public CsWin {
public:
    // What its relation checks find goes to the link; one of its own unless a host gives one.
    explicit CsWinObject(HostLinkRef link = std::make_shared<HostLink>());

    std::shared_ptr<CsLogin> Login() override { return login_; }
    std::shared_ptr<CsSysParam> sysparam() override;
    std::shared_ptr<CsCompanyObjects> CompanyObjects() override;
    std::shared_ptr<CsCurrencySet> CurrencySet() override;
    std::shared_ptr<CsRptObjects> RptObjects() override;

private:
    std::shared_ptr<CsLoginObject> login_;
    HostLinkRef link_;
};

}  // namespace torvane::suite
