#include "floor/connected_session.h"

#include "floor/component_state.h"
#include "floor/session.h"

namespace torvane {

std::shared_ptr<CsWin> ConnectedSession() {
    if (!Component().CsWinSession) ConnectCsWin();
    return Component().CsWinSession;
}

}  // namespace torvane
