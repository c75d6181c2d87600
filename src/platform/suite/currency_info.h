// QuabCSSystem.CurrencyInfo: the currencies of the suite.
#pragma once

#include <memory>
#include <string>

#include "platform/services/recordset.h"

namespace torvane {

class CurrencyInfo : public Object {
public:
    // Rows with FCurrencyID, FNumber, FName.
    virtual std::shared_ptr<Recordset> GetNameList(const std::string& propsString, const std::string& filter,
                                                   const std::string& sortField) = 0;
};

}  // namespace torvane
