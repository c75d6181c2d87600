// TarnCSCOM.csWin: the consolidation system's session object, the one suite object that the component keeps
// between calls. Its members as the component reaches them: the login, the system parameters, the company
// and currency sets, and the report objects (stored report content, report relations, item data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "platform/services/data_list.h"

namespace torvane {

class CsLogin : public Object {
public:
    virtual std::string SystemName() const = 0;
    virtual void SetSystemName(const std::string& name) = 0;
    virtual std::string sDsn() const = 0;
    virtual void SetsDsn(const std::string& dsn) = 0;
};

class CsSysParam : public Object {
public:
    // The current company's number.
    virtual std::string GetCompanyNum() = 0;
};

class CsCompanySet : public Object {
public:
    virtual ObjectRef GetDetailByNum(const std::string& companyNum) = 0;
};

class CsCompanyObjects : public Object {
public:
    virtual std::shared_ptr<CsCompanySet> CompanySet() = 0;
};

class CsCurrencySet : public Object {
public:
    virtual ObjectRef GetDetailByID(int32_t currencyId) = 0;
};

// One stored report: the fields of the stored report data under the session object's names.
class CsRptContent : public Object {
public:
    virtual int32_t RptGroupID() const = 0;
    virtual void SetRptGroupID(int32_t value) = 0;
    virtual int16_t RptType() const = 0;
    virtual void SetRptType(int16_t value) = 0;
    virtual int32_t CurrencyID() const = 0;
    virtual void SetCurrencyID(int32_t value) = 0;
    virtual std::string CompanyNum() const = 0;
    virtual void SetCompanyNum(const std::string& value) = 0;
    virtual int32_t Year() const = 0;
    virtual void SetYear(int32_t value) = 0;
    virtual int32_t Period() const = 0;
    virtual void SetPeriod(int32_t value) = 0;
    virtual Date Day() const = 0;
    virtual void SetDay(Date value) = 0;
    virtual Variant RptContent() const = 0;
    virtual void SetRptContent(const Variant& value) = 0;
    virtual bool IsChecked() const = 0;
    virtual void SetIsChecked(bool value) = 0;
    // Stores the record; any failure raises an error.
    virtual void Save() = 0;
};

class CsRptContentSet : public Object {
public:
    // The stored report that the filter text names; raises an error (or gives nothing) when none matches.
    virtual std::shared_ptr<CsRptContent> GetDetail(const std::string& filter) = 0;
    // Removes the record; any failure, a missing record included, raises an error.
    virtual void Delete(const std::shared_ptr<CsRptContent>& record) = 0;
    virtual std::shared_ptr<CsRptContent> CreateNew() = 0;
};

class CsRelation : public Object {
public:
    // The relation in its dictionary form, as Check takes it.
    virtual Variant ToDict() = 0;
};

class CsCheckResult : public Object {
public:
    // Presents the outcome to the person through the message service.
    virtual void Show() = 0;
};

class CsRelationSet : public Object {
public:
    virtual void Refresh() = 0;
    virtual int32_t Count() = 0;
    // Positions 1 to Count.
    virtual std::shared_ptr<CsRelation> GetDetailByPos(int32_t position) = 0;
    virtual std::shared_ptr<CsCheckResult> Check(const std::shared_ptr<DataList>& companies,
                                                 const std::shared_ptr<DataList>& currencies,
                                                 const std::shared_ptr<DataList>& relations, Date checkDate,
                                                 int32_t mode) = 0;
};

// A query for one consolidation item's amounts, and the stored item record that answers it.
class CsItemData : public Object {
public:
    virtual std::string CompanyNum() const = 0;
    virtual void SetCompanyNum(const std::string& value) = 0;
    virtual Variant ItemNum() const = 0;
    virtual void SetItemNum(const Variant& value) = 0;
    virtual std::string CurrencyNum() const = 0;
    virtual void SetCurrencyNum(const std::string& value) = 0;
    virtual int16_t DataClass() const = 0;
    virtual void SetDataClass(int16_t value) = 0;
    virtual int32_t Year() const = 0;
    virtual void SetYear(int32_t value) = 0;
    virtual int32_t Period() const = 0;
    virtual void SetPeriod(int32_t value) = 0;
    virtual Date Day() const = 0;
    virtual void SetDay(Date value) = 0;
    // 1 year-begin amount, 2 year-begin accumulated, 3 amount, 4 accumulated amount.
    virtual int32_t DataType() const = 0;
    virtual void SetDataType(int32_t value) = 0;
    virtual Variant YearBeginAmount() const = 0;
    virtual Variant YearBeginAccuAmount() const = 0;
    virtual Variant Amount() const = 0;
    virtual Variant AccuAmount() const = 0;
};

class CsItemDataSet : public Object {
public:
    virtual std::shared_ptr<CsItemData> CreateNew() = 0;
    // The stored item record for the query; raises an error when there is none.
    virtual std::shared_ptr<CsItemData> GetDetailByObject(const std::shared_ptr<CsItemData>& query) = 0;
};

class CsRptObjects : public Object {
public:
    virtual std::shared_ptr<CsRptContentSet> RptContentSet() = 0;
    virtual std::shared_ptr<CsRelationSet> RelationSet() = 0;
    virtual std::shared_ptr<CsItemDataSet> ItemDataSet() = 0;
};

class CsWin : public Object {
public:
    virtual std::shared_ptr<CsLogin> Login() = 0;
    virtual std::shared_ptr<CsSysParam> sysparam() = 0;
    virtual std::shared_ptr<CsCompanyObjects> CompanyObjects() = 0;
    virtual std::shared_ptr<CsCurrencySet> CurrencySet() = 0;
    virtual std::shared_ptr<CsRptObjects> RptObjects() = 0;
};

}  // namespace torvane
