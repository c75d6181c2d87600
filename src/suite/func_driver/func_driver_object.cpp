#include "suite/func_driver/func_driver_object.h"

#include <string_view>

#include "platform/automation/text.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/model/error_values.h"

namespace torvane::suite {
namespace {

// The page properties that hold a session string: a formula must not be able to put the session's token
// into a cell, and the trace shows them as the secret they are.
bool IsSessionProperty(std::string_view upperName) {
    return upperName == "DEFPROPSSTRING" || upperName == "CURPROPSSTRING" || upperName == "ZQSPAGEPROPSSTRING";
}

// A page property's value as the trace shows it.
struct PageProperty {
    std::string_view upperName;
    Variant value;
};

TraceValue TraceArg(const PageProperty& property) {
    return IsSessionProperty(property.upperName) && property.value.IsString()
               ? SessionSecret(property.value.StringValue())
               : TraceValue(property.value);
}

}  // namespace

bool IsAnsweredThroughFunctionCall(std::string_view upperName) {
    for (std::string_view answered : {"CS_REF_F", "REF_F", "ITEM", "RPTPARAM"})
        if (upperName == answered) return true;
    return false;
}

Variant FuncInfoObject::Properties(const std::string& name) {
    const std::string key = UCase(name);
    return TracedCall(
               progid::kFuncInfo, "Properties",
               [&] {
                   const auto found = properties_.find(key);
                   return PageProperty{key, found == properties_.end() ? Variant() : found->second};
               },
               name)
        .value;
}

void FuncInfoObject::SetProperties(const std::string& name, const Variant& value) {
    const std::string key = UCase(name);
    TracedCall(
        progid::kFuncInfo, "Properties.Set", [&] { properties_[key] = value; }, name, PageProperty{key, value});
}

Variant FuncInfoObject::CallFunc(std::string& name, Variant& params, Variant& result, const std::shared_ptr<ZQS20>&) {
    return TracedCall(
        progid::kFuncInfo, "CallFunc",
        [&] {
            if (UCase(name) != "RPTPARAM") {
                result = ErrorValue(cell_error::kName);
                return Variant(func_status::kUnknownFunction);
            }
            // RPTPARAM(name): one text, the name of a property that the driver was given.
            const VariantArray* args = params.IsArray() ? &params.ArrayValue() : nullptr;
            const bool oneText = args && args->Rank() == 1 && args->ElementCount() == 1 &&
                                 (*args)(args->LBound()).IsString();
            const std::string key = oneText ? UCase((*args)(args->LBound()).StringValue()) : std::string();
            const auto found = properties_.find(key);
            if (!oneText || IsSessionProperty(key) || found == properties_.end()) {
                result = ErrorValue(cell_error::kValue);
                return Variant(func_status::kBadArguments);
            }
            result = found->second;
            return Variant(func_status::kDone);
        },
        name, params);
}

void RegisterFuncDriver(ComponentRegistry& registry) {
    registry.Register(std::string(progid::kFuncInfo), [] { return std::make_shared<FuncInfoObject>(); });
}

}  // namespace torvane::suite
