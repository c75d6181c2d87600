// Passwords come from the terminal, read without echo, or from the first line of standard input when that
// is no terminal (scripts); never from the command line, where other users could see them in the process list.
#pragma once

#include <string>

namespace torvane::host {

// Prompts on standard error when standard input is a terminal. Fails when no password was given.
[[nodiscard]] std::string ReadPassword(const std::string& prompt);
// A new password: at a terminal it is asked for twice, and the two must agree, since nobody sees what was typed.
[[nodiscard]] std::string ReadNewPassword(const std::string& prompt);

}  // namespace torvane::host
