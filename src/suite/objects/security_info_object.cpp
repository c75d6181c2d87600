#include "suite/objects/security_info_object.h"

#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/sessions.h"

namespace torvane::suite {

Variant SecurityInfoObject::AccessCheck(const std::string& propsString, int16_t system, int16_t kind,
                                        int32_t& rightCode) {
    return TracedCall(
        progid::kSecurityInfo, "AccessCheck",
        [&] { return Variant(SessionHoldsRight(propsString, rightCode)); }, SecretArg{propsString}, system, kind,
        rightCode);
}

}  // namespace torvane::suite
