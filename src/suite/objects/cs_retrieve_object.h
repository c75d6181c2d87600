// RptSrvDv2.CsRetrieve: the retrieval service of the consolidation client: deleted templates, the templates
// with stored data for a period, profile values, the stored data of deleted templates, and the lookups of the
// cross-report fetch. It checks the session at every call and holds nothing between calls.
#pragma once

#include "platform/suite/cs_retrieve.h"

namespace torvane::suite {

class CsRetrieveObject final : public CsRetrieve {
public:
    std::shared_ptr<Recordset> GetDelCsSample(const std::string& propsString) override;
    // Answers true when the lookup ran, whether or not any template has data; the list starts at 1.
    bool GetExistRpt(const std::string& propsString, int32_t year, int32_t month, Date day, int32_t currencyId,
                     std::shared_ptr<DataList>& list) override;
    // The session company's value, or the empty text.
    Variant ReadProfileValue(const std::string& propsString, const std::string& key) override;
    bool GetDeleteCsRpt(const std::string& propsString, const std::string& rptGroupNum, int32_t year, int32_t period,
                        Date day, const std::string& currencyNum, const std::string& companyNum,
                        Variant& content) override;
    Variant GetRptGroupID(const std::string& propsString, const std::string& key) override;
    // 0 when no currency has that number.
    Variant GetCurrencyID(const std::string& propsString, const std::string& currencyNum) override;
    Variant GetCurCompanyNum(const std::string& propsString) override;
    Variant GetCsData(const std::string& propsString, int32_t& year, int32_t& period, Date& day, int32_t& rptGroupId,
                      int32_t& currencyId, std::string& companyNum) override;
};

}  // namespace torvane::suite
