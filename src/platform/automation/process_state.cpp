#include "platform/automation/process_state.h"

#include <vector>

namespace torvane {
namespace {

// Filled while the program's files are initialised, which is why it is made on first use.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

ProcessState::ProcessState(void (*reset)()) { Resets().push_back(reset); }

void ResetProcessState() {
    for (const auto reset : Resets()) reset();
}

}  // namespace torvane
