#include "platform/automation/com_error.h"

namespace torvane {

ComError::ComError(int32_t number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {}

std::string StandardDescription(int32_t number) {
    switch (number) {
        case errc::kInvalidCall: return "Invalid procedure call or argument";
        case errc::kOverflow: return "Overflow";
        case errc::kSubscriptOutOfRange: return "Subscript out of range";
        case errc::kTypeMismatch: return "Type mismatch";
        case errc::kObjectNotSet: return "Object variable or With block variable not set";
        case errc::kInvalidUseOfNull: return "Invalid use of Null";
        case errc::kObjectRequired: return "Object required";
        case errc::kCannotCreateObject: return "ActiveX component can't create object";
        case errc::kNoSuchInterface: return "Class does not support Automation or does not support expected interface";
        case errc::kNoSuchMember: return "Object doesn't support this property or method";
        case errc::kWrongArguments: return "Wrong number of arguments or invalid property assignment";
        case errc::kFieldNotFound:
            return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
        default: return {};
    }
}

void RaiseError(int32_t number, std::string description, std::string source) {
    if (description.empty()) description = StandardDescription(number);
    throw ComError(number, std::move(description), std::move(source));
}

}  // namespace torvane
