// QuabCSReport.RptSampleUpdate: stores a template's workbook content.
#pragma once

#include <memory>
#include <string>

#include "platform/services/data_record.h"

namespace torvane {

class RptSampleUpdate : public Object {
public:
    // Stores the record (FRptGroupID, FRptType, FRptContent); true when stored.
    virtual bool Save(const std::string& propsString, const std::shared_ptr<DataRecord>& record) = 0;
};

}  // namespace torvane
