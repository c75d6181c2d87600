// The session object's stored report content: RptObjects.RptContentSet with GetDetail by filter text,
// Delete and CreateNew, and the record whose Save stores a period's report (replacing one with the same
// template, company, currency, year, period and day).
#pragma once

#include "platform/suite/cs_win.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/report_data.h"

namespace torvane::suite {

class StoredReportRecord final : public CsRptContent {
public:
    StoredReportRecord(LoginRef login, StoredReport report) : login_(std::move(login)), report_(std::move(report)) {}

    int32_t RptGroupID() const override { return report_.rptGroupId; }
    void SetRptGroupID(int32_t value) override { report_.rptGroupId = value; }
    int16_t RptType() const override { return report_.rptType; }
    void SetRptType(int16_t value) override { report_.rptType = value; }
    int32_t CurrencyID() const override { return report_.currencyId; }
    void SetCurrencyID(int32_t value) override { report_.currencyId = value; }
    std::string CompanyNum() const override { return report_.companyNum; }
    void SetCompanyNum(const std::string& value) override { report_.companyNum = value; }
    int32_t Year() const override { return report_.year; }
    void SetYear(int32_t value) override { report_.year = value; }
    int32_t Period() const override { return report_.period; }
    void SetPeriod(int32_t value) override { report_.period = value; }
    Date Day() const override { return report_.day; }
    void SetDay(Date value) override { report_.day = value; }
    Variant RptContent() const override { return Variant(report_.content); }
    // Fails for anything but a byte array, so that a wrong value is refused here and not at Save.
    void SetRptContent(const Variant& value) override;
    bool IsChecked() const override { return report_.isChecked; }
    void SetIsChecked(bool value) override { report_.isChecked = value; }
    void Save() override;

    const StoredReport& Report() const { return report_; }

private:
    LoginRef login_;
    StoredReport report_;
};

class RptContentSetObject final : public CsRptContentSet {
public:
    explicit RptContentSetObject(LoginRef login) : login_(std::move(login)) {}
    // Fails when no stored report matches, with a message that says so.
    std::shared_ptr<CsRptContent> GetDetail(const std::string& filter) override;
    void Delete(const std::shared_ptr<CsRptContent>& record) override;
    std::shared_ptr<CsRptContent> CreateNew() override;

private:
    LoginRef login_;
};

}  // namespace torvane::suite
