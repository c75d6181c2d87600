#include "host/interrupt_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace torvane::host {
namespace {

struct Cleanups {
    std::mutex mutex;
    std::map<int, std::function<void()>> pending;
    int next = 0;
};

Cleanups& Registered() {
    static Cleanups cleanups;
    return cleanups;
}

sigset_t InterruptSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Only while the process has the terminal: from the background the terminal belongs to another job, and
// tcsetattr there would stop the process by SIGTTOU for good (the clean-up would never end). SIGTTOU stays
// blocked in this thread in case the job is moved between the test and the call.
void RestoreTerminal(const termios& terminal) {
    if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
}

}  // namespace

void HandleInterrupts() {
    const sigset_t signals = InterruptSignals();
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    // A line editor may leave the terminal without echo when the signal comes in the middle of a line.
    std::optional<termios> terminal;
    if (termios saved{}; ::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &saved) == 0) terminal = saved;
    std::thread([signals, terminal] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) return;
        {
            Cleanups& cleanups = Registered();
            const std::lock_guard lock(cleanups.mutex);
            for (auto& [id, cleanup] : cleanups.pending) {
                try {
                    cleanup();
                } catch (...) {
                    // The process ends by the signal whatever a clean-up met; the others still run.
                }
            }
        }
        if (terminal) RestoreTerminal(*terminal);
        ::signal(signal, SIG_DFL);
        sigset_t taken;
        sigemptyset(&taken);
        sigaddset(&taken, signal);
        pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
        ::raise(signal);
    }).detach();
}

CleanupOnInterrupt::CleanupOnInterrupt(std::function<void()> cleanup) {
    Cleanups& cleanups = Registered();
    const std::lock_guard lock(cleanups.mutex);
    id_ = cleanups.next++;
    cleanups.pending.emplace(id_, std::move(cleanup));
}

CleanupOnInterrupt::~CleanupOnInterrupt() {
    Cleanups& cleanups = Registered();
    const std::lock_guard lock(cleanups.mutex);
    cleanups.pending.erase(id_);
}

}  // namespace torvane::host
