// ZQAudit.CAudit: the suite's audit of a workbook held in a spreadsheet control.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/zqspread120.h"

namespace torvane {

class CAudit : public Object {
public:
    // Recalculates the workbook and checks its audit rules; true when all hold. Failed rules are shown to
    // the person through the message service.
    virtual bool DoAudit(const std::shared_ptr<ZQSpread120>& spreadsheet, const std::string& templateName,
                         const std::string& currencyName) = 0;
};

}  // namespace torvane
