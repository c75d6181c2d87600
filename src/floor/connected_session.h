// The consolidation session object for a caller that needs it now: connected on first need, and kept for
// the process until a CsRpt terminates. An object already there is used even if the session string has
// changed since it was connected.
#pragma once

#include <memory>

#include "platform/suite/cs_win.h"

namespace torvane {

// Errors of the connection reach the caller.
std::shared_ptr<CsWin> ConnectedSession();

}  // namespace torvane
