// QuabCSReport.RptContentInfo (stored report data by filter text) and QuabCSSystem.CurrencyInfo (the
// currencies). Each checks the session at every call and holds nothing between calls.
#pragma once

#include "platform/suite/currency_info.h"
#include "platform/suite/rpt_content_info.h"

namespace torvane::suite {

class RptContentInfoObject final : public RptContentInfo {
public:
    bool IsExists(const std::string& propsString, const std::string& filter) override;
    std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) override;
};

class CurrencyInfoObject final : public CurrencyInfo {
public:
    std::shared_ptr<Recordset> GetNameList(const std::string& propsString, const std::string& filter,
                                           const std::string& sortField) override;
};

}  // namespace torvane::suite
