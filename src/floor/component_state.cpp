#include "floor/component_state.h"

namespace torvane {

ComponentState& Component() {
    static ComponentState state;
    return state;
}

void ResetComponentState() { Component() = ComponentState{}; }

}  // namespace torvane
