// The session object's consolidation item data: RptObjects.ItemDataSet hands out query records and answers
// one with the stored amounts of that item for a company, currency and period (or day). A query with a day
// asks for daily item data; one without asks by year and period.
#pragma once

#include "platform/suite/cs_win.h"
#include "suite/objects/cs_win_object.h"

namespace torvane::suite {

class ItemDataObject final : public CsItemData {
public:
    std::string CompanyNum() const override { return companyNum_; }
    void SetCompanyNum(const std::string& value) override { companyNum_ = value; }
    Variant ItemNum() const override { return itemNum_; }
    void SetItemNum(const Variant& value) override { itemNum_ = value; }
    std::string CurrencyNum() const override { return currencyNum_; }
    void SetCurrencyNum(const std::string& value) override { currencyNum_ = value; }
    int16_t DataClass() const override { return dataClass_; }
    void SetDataClass(int16_t value) override { dataClass_ = value; }
    int32_t Year() const override { return year_; }
    void SetYear(int32_t value) override { year_ = value; }
    int32_t Period() const override { return period_; }
    void SetPeriod(int32_t value) override { period_ = value; }
    Date Day() const override { return day_; }
    void SetDay(Date value) override { day_ = value; }
    int32_t DataType() const override { return dataType_; }
    void SetDataType(int32_t value) override { dataType_ = value; }
    Variant YearBeginAmount() const override { return amounts_[0]; }
    Variant YearBeginAccuAmount() const override { return amounts_[1]; }
    Variant Amount() const override { return amounts_[2]; }
    Variant AccuAmount() const override { return amounts_[3]; }

    void SetAmounts(Variant yearBegin, Variant yearBeginAccu, Variant amount, Variant accu);

private:
    std::string companyNum_;
    Variant itemNum_;
    std::string currencyNum_;
    int16_t dataClass_ = 0;
    int32_t year_ = 0;
    int32_t period_ = 0;
    Date day_;
    int32_t dataType_ = 0;
    Variant amounts_[4];
};

class ItemDataSetObject final : public CsItemDataSet {
public:
    explicit ItemDataSetObject(LoginRef login) : login_(std::move(login)) {}
    std::shared_ptr<CsItemData> CreateNew() override;
    // Fails, naming the item, when no amounts are stored for the query.
    std::shared_ptr<CsItemData> GetDetailByObject(const std::shared_ptr<CsItemData>& query) override;

private:
    LoginRef login_;
};

}  // namespace torvane::suite
