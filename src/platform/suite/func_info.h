// FuncDriver.FuncInfo: the suite's spreadsheet function driver, which evaluates the functions that the
// component does not evaluate itself, in the report period that its page properties give.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/variant.h"
#include "platform/controls/zqs20.h"

namespace torvane {

class FuncInfo : public Object {
public:
    virtual Variant Properties(const std::string& name) = 0;
    virtual void SetProperties(const std::string& name, const Variant& value) = 0;
    // Evaluates the function (upper-case name) with its parameters into result; the answer, as a long, is the
    // status that the spreadsheet receives (0 when all went well).
    virtual Variant CallFunc(std::string& name, Variant& params, Variant& result,
                             const std::shared_ptr<ZQS20>& workbook) = 0;
};

}  // namespace torvane
