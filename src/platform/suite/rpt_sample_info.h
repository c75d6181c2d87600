// QuabCSReport.RptSampleInfo: a template's stored workbook content.
#pragma once

#include <memory>
#include <string>

#include "platform/services/data_record.h"

namespace torvane {

class RptSampleInfo : public Object {
public:
    // The record (FRptGroupID, FRptType, FRptContent) that the filter names; nothing when none matches.
    virtual std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) = 0;
};

}  // namespace torvane
