// The torvane command from its arguments to its exit status: 0 when the command ran (whatever the
// component's method answered), 1 when the host itself failed, 2 for wrong usage.
#pragma once

#include "host/command_line.h"
#include "host/output.h"

namespace torvane::host {

inline constexpr int kExitRan = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

[[nodiscard]] int Main(int argc, char** argv);

// Runs one parsed command; argc and argv go to the window backend, which takes its own options from them.
[[nodiscard]] int RunInvocation(const Invocation& invocation, int& argc, char** argv);

}  // namespace torvane::host
