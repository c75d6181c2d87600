// QuabCSReport.RptGroupInfo: the catalogue of templates (report groups) of the session's company.
#pragma once

#include <memory>
#include <string>

#include "platform/services/recordset.h"

namespace torvane {

class RptGroupInfo : public Object {
public:
    // Rows with FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate.
    virtual std::shared_ptr<Recordset> GetList(const std::string& propsString, const std::string& filter,
                                               const std::string& sortField) = 0;
};

}  // namespace torvane
