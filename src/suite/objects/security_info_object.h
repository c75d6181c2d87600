// QuabBase.SecurityInfo: answers from the right codes granted to the session's user.
#pragma once

#include "platform/suite/security_info.h"

namespace torvane::suite {

class SecurityInfoObject final : public SecurityInfo {
public:
    // -1 when the session's user holds the right code, 0 otherwise (also for an unknown or expired session).
    // The system and kind constants name the consolidation module's rights, the only ones kept here.
    Variant AccessCheck(const std::string& propsString, int16_t system, int16_t kind, int32_t& rightCode) override;
};

}  // namespace torvane::suite
