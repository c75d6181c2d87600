// QuabCSReport.RptGroupUpdate: deletes templates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/object.h"

namespace torvane {

class RptGroupUpdate : public Object {
public:
    // Deletes the template; with keepData its stored report data stays and it is listed as deleted.
    virtual bool DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) = 0;
};

}  // namespace torvane
