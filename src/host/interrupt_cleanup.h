// Ctrl-C (SIGINT) and a polite kill (SIGTERM) end a command as they always did, by the signal, but not before
// what the command keeps in temporary places (the demo's store and keys) is gone and the terminal is as it was.
// The signals are taken by a thread of their own, so that the clean-up runs as ordinary code and not inside a
// signal handler.
#pragma once

#include <functional>

namespace torvane::host {

// Once, at the start of the process, before any other thread starts (threads inherit the signal mask).
void HandleInterrupts();

// Runs the clean-up when the process is interrupted while the object lives; nothing when it goes.
class CleanupOnInterrupt {
public:
    explicit CleanupOnInterrupt(std::function<void()> cleanup);
    ~CleanupOnInterrupt();
    CleanupOnInterrupt(const CleanupOnInterrupt&) = delete;
    CleanupOnInterrupt& operator=(const CleanupOnInterrupt&) = delete;

private:
    int id_;
};

}  // namespace torvane::host
