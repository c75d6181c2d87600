// The commands that call a method of CsRpt, as the host application's menu commands do: the open-report list
// comes from the workspace, an opened workbook goes into it, and every command ends with the method's
// return value. The session is published and the UI backend installed before these run.
#pragma once

#include <string>

#include "host/command_line.h"
#include "host/output.h"
#include "host/workspace.h"
#include "suite/objects/host_link.h"

namespace torvane::host {

[[nodiscard]] bool IsComponentCommand(const std::string& command);

// Creates CsRpt by its program identifier, runs the command's method and tells its result, which it returns.
// link is the one that the suite's components were registered with: the command's choices go there before
// the method runs, and it holds what the method's calls into the suite found when it returns.
Variant RunComponentCommand(const std::string& command, const CommandArgs& args, Workspace& workspace, Output& output,
                            suite::HostLink& link);

}  // namespace torvane::host
