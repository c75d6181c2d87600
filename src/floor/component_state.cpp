#include "floor/component_state.h"

#include "platform/automation/process_state.h"

namespace torvane {

ComponentState& Component() {
    static ComponentState state;
    return state;
}

void ResetComponentState() { Component() = ComponentState{}; }

const ProcessState kComponentState(ResetComponentState);

}  // namespace torvane
