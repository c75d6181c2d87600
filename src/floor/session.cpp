#include "floor/session.h"

#include "floor/component_state.h"
#include "floor/required.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/os/os.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/share_props.h"

namespace torvane {

Variant GetShareProperty(const std::string& name) {
    int32_t processId = GetCurrentProcessId();
    std::string propertyName = name;
    auto store = CreateObject<ShareProps>(progid::kShareProps);
    // The store is asked twice: once to learn whether the property holds an object, once to take it, as a
    // reference to that object or as a copy of the value.
    if (store->getproperty(processId, propertyName).IsObject()) {
        Variant reference = store->getproperty(processId, propertyName).ObjectValue();
        return reference;
    }
    Variant copy = store->getproperty(processId, propertyName);
    return copy;
}

std::string GetPropsString() { return CStr(GetShareProperty("PropsString")); }

void ConnectCsWin() {
    auto session = CreateObject<CsWin>(progid::kCsWin);
    Component().CsWinSession = session;
    Required(session->Login()).SetSystemName("bb");
    Required(session->Login()).SetsDsn(GetPropsString());
}

}  // namespace torvane
