// The suite administration commands (torvane suite ...): they work on the store file directly through the
// suite's administration API, as whoever may write the file administers the suite; no session is needed.
#pragma once

#include <string>

#include "host/command_line.h"
#include "host/output.h"

namespace torvane::host {

// command is the part after "suite ", such as "add-company".
void RunSuiteCommand(const std::string& command, const GlobalOptions& options, const CommandArgs& args, Output& output);

}  // namespace torvane::host
