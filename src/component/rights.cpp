#include "component/rights.h"

#include "floor/session.h"
#include "platform/automation/attempt.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/security_info.h"

namespace torvane {
namespace {

// The constants that the rights component takes with every check of this module.
constexpr int16_t kRightSystem = 126;
constexpr int16_t kRightKind = 3;

bool AskRight(int32_t code) {
    bool granted = false;
    std::shared_ptr<SecurityInfo> security;
    int32_t rightCode = 0;
    Attempt([&] { security = CreateObject<SecurityInfo>(progid::kSecurityInfo); });
    Attempt([&] { rightCode = code; });
    Attempt([&] {
        if (!security) RaiseError(errc::kObjectNotSet);
        granted = CBool(security->AccessCheck(GetPropsString(), kRightSystem, kRightKind, rightCode));
    });
    return granted;
}

}  // namespace

bool CheckReceiveTemplates() { return AskRight(right::kReceiveTemplates); }
bool CheckModifyTemplate() { return AskRight(right::kModifyTemplate); }
bool CheckDeleteTemplate() { return AskRight(right::kDeleteTemplate); }
bool CheckFillData() { return AskRight(right::kFillData); }
bool CheckHandInData() { return AskRight(right::kHandInData); }
bool CheckDeletePeriodData() { return AskRight(right::kDeletePeriodData); }
bool CheckView() { return AskRight(right::kView); }

}  // namespace torvane
