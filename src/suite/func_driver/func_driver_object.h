// FuncDriver.FuncInfo, the embedded suite's spreadsheet function driver: it keeps the page properties that
// the component gives it before each call (the session and the period of the report being evaluated) and
// evaluates the functions that neither the formula engine nor the component knows. It offers RPTPARAM(name),
// the value of a page property, so that a report can show the period it is evaluated for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/component_registry.h"
#include "platform/suite/func_info.h"

namespace torvane::suite {

// CallFunc's answers, the status that the spreadsheet receives.
namespace func_status {
inline constexpr int32_t kDone = 0;
inline constexpr int32_t kUnknownFunction = 1;
inline constexpr int32_t kBadArguments = 2;
}  // namespace func_status

// Whether a function (upper case) that the formula engine does not know is answered through the
// spreadsheet's function-call event all the same: the component's CS_REF_F, REF_F and ITEM, and this
// driver's RPTPARAM.
[[nodiscard]] bool IsAnsweredThroughFunctionCall(std::string_view upperName);

class FuncInfoObject final : public FuncInfo {
public:
    // A property is found in any letter case; one never given reads as Empty.
    Variant Properties(const std::string& name) override;
    void SetProperties(const std::string& name, const Variant& value) override;
    // An unknown function gives #NAME?, RPTPARAM with anything but the name of a property it holds #VALUE!;
    // both with a non-zero status. The properties that carry the session string are never given out.
    Variant CallFunc(std::string& name, Variant& params, Variant& result,
                     const std::shared_ptr<ZQS20>& workbook) override;

private:
    std::map<std::string, Variant> properties_;  // by upper-case name
};

// Registers FuncDriver.FuncInfo; each creation makes a driver with no properties.
void RegisterFuncDriver(ComponentRegistry& registry);

}  // namespace torvane::suite
