// What the process keeps from one call to the next (caches, the loaded forms, the host's session, the clock
// that tests set), each piece registered once beside its definition with the reset that puts it back as a new
// process has it. One call resets all of it between two tests, so that no list kept by hand can leave a piece
// out.
#pragma once

namespace torvane {

// Registers a piece at static initialisation, as a constant of the file that defines the piece:
//     const ProcessState kWaitCursorState(ResetWaitCursor);
class ProcessState {
public:
    explicit ProcessState(void (*reset)());
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;
};

// Resets every piece that the program holds, in the order they were registered.
void ResetProcessState();

}  // namespace torvane
