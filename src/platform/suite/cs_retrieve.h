// RptSrvDv2.CsRetrieve: the consolidation retrieval service: deleted templates, existing reports of a period,
// profile values, stored content of deleted templates, and the lookups of the cross-report fetch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "platform/services/data_list.h"
#include "platform/services/recordset.h"

namespace torvane {

class CsRetrieve : public Object {
public:
    // Templates deleted with their data kept: rows with FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle.
    virtual std::shared_ptr<Recordset> GetDelCsSample(const std::string& propsString) = 0;
    // The templates with stored data for the session's company in that currency, year and month (a month,
    // turned into each template's period) or that day for daily templates; list receives one DataRecord per
    // template (FRptGroupID, FRptGroupName, FRptGroupNum, FCycleID, FBaseRptStyle, FUptDate), from index 1.
    virtual bool GetExistRpt(const std::string& propsString, int32_t year, int32_t month, Date day,
                             int32_t currencyId, std::shared_ptr<DataList>& list) = 0;
    virtual Variant ReadProfileValue(const std::string& propsString, const std::string& key) = 0;
    // The stored content of a report whose template was deleted; true when found.
    virtual bool GetDeleteCsRpt(const std::string& propsString, const std::string& rptGroupNum, int32_t year,
                                int32_t period, Date day, const std::string& currencyNum,
                                const std::string& companyNum, Variant& content) = 0;
    // The template id for a template key, 0 when there is none.
    virtual Variant GetRptGroupID(const std::string& propsString, const std::string& key) = 0;
    virtual Variant GetCurrencyID(const std::string& propsString, const std::string& currencyNum) = 0;
    virtual Variant GetCurCompanyNum(const std::string& propsString) = 0;
    // The stored workbook content of that report, or Null or Empty when there is none.
    virtual Variant GetCsData(const std::string& propsString, int32_t& year, int32_t& period, Date& day,
                              int32_t& rptGroupId, int32_t& currencyId, std::string& companyNum) = 0;
};

}  // namespace torvane
