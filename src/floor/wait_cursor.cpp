#include "floor/wait_cursor.h"

#include "platform/automation/com_error.h"
#include "platform/automation/process_state.h"
#include "platform/os/os.h"

namespace torvane {
namespace {

struct WaitCursorState {
    int32_t count = 0;  // wait cursors begun and not yet ended
};

WaitCursorState& State() {
    static WaitCursorState state;
    return state;
}

}  // namespace

void BeginWaitCursor() {
    if (State().count++ == 0) SetScreenPointer(kPointerHourglass);
}

void EndWaitCursor() {
    if (--State().count < 0) RaiseError(1);
    if (State().count == 0) SetScreenPointer(kPointerDefault);
}

int32_t WaitCursorCount() { return State().count; }

void ResetWaitCursor() { State() = WaitCursorState{}; }

const ProcessState kWaitCursorState(ResetWaitCursor);

WaitCursor::~WaitCursor() {
    try {
        EndWaitCursor();
    } catch (const ComError&) {
        // Every instance begins once and ends once, so the counter cannot fall below zero here.
    }
}

}  // namespace torvane
