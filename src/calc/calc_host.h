// The host's side inside LibreOffice Calc, apart from UNO: the person's store, session and workspace are found
// as the torvane command finds them (TORVANE_SUITE, the session file, TORVANE_WORKSPACE), so that one login
// serves both, and the component is reached through the same registry of program identifiers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/command_line.h"
#include "suite/objects/host_link.h"

namespace torvane::calc {

// The command's global options as the office's environment gives them.
[[nodiscard]] host::GlobalOptions CalcOptions();

// Once per process: the suite's components, its controls and CsRpt under their identifiers, and the
// translation catalogues from the extension's own folder.
void PrepareHost();

// What the suite's components were registered with: the menu commands' choices go there, and what their
// calls into the suite found is read there.
[[nodiscard]] suite::HostLink& CalcLink();

// Publishes the person's session for this process, read again at every call so that a login or logout by the
// command is seen at once; fails with a message for the person when there is none or the store refuses it.
// Answers the session's generation: it changes whenever the session file does (another person, another
// store, a new login), so that what was answered under one session is never taken for another's.
uint64_t PublishPersonSession();

// The language of the person's login, else the one that the locale asks for as the command reads it;
// published for the host's texts before a session is needed. Answers it.
std::string PublishPersonLanguage();

}  // namespace torvane::calc
