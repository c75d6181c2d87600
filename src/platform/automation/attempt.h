// Procedures whose errors are suppressed run each step on its own: a failing step is skipped, the next one
// runs, and a flag remembers that something failed for the steps that look at it.
#pragma once

#include <exception>
#include <utility>

namespace torvane {

template <class Step>
bool Attempt(bool& failed, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception&) {
        failed = true;
        return false;
    }
}

template <class Step>
bool Attempt(Step&& step) {
    bool failed = false;
    return Attempt(failed, std::forward<Step>(step));
}

}  // namespace torvane
