/*
 * Gives the process-wide consolidation session, connecting first when none is held yet.
 */
#include "component/connected_session.h"

#include "component/component_state.h"
#include "component/session.h"

namespace torvane {

std::shared_ptr<CsWin> ConnectedSession() {
    if (!Component().CsWinSession) ConnectCsWin();
    return Component().CsWinSession;
}

}  // namespace torvane
