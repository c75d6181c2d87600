// The counted wait cursor: long operations show the hourglass while at least one wait cursor is begun, so
// nested ones show one hourglass from the first begin to the last end.
#pragma once

#include <cstdint>

namespace torvane {

void BeginWaitCursor();
// Error 1 when it is called more often than BeginWaitCursor.
void EndWaitCursor();
int32_t WaitCursorCount();
void ResetWaitCursor();

// One begun wait cursor for as long as the object lives.
class WaitCursor {
public:
    WaitCursor() { BeginWaitCursor(); }
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace torvane
