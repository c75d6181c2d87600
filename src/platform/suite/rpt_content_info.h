// QuabCSReport.RptContentInfo: reads stored report data by filter text.
#pragma once

#include <memory>
#include <string>

#include "platform/services/data_record.h"

namespace torvane {

class RptContentInfo : public Object {
public:
    virtual bool IsExists(const std::string& propsString, const std::string& filter) = 0;
    // The stored report (FRptID, FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay,
    // FRptContent) that the filter names; nothing when none matches.
    virtual std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) = 0;
};

}  // namespace torvane
