// The session context: the suite's per-process property store holds the session string ("PropsString")
// that every business object receives first, and the consolidation session object is connected with it.
// Nothing here is cached; errors reach the caller.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace torvane {

// The property's value for this process; an object reference when it holds an object.
Variant GetShareProperty(const std::string& name);
// The session string, read afresh at every use; empty when the property is empty.
std::string GetPropsString();
// Creates the consolidation session object, stores it for the process and logs it in.
void ConnectCsWin();

}  // namespace torvane
