// The command line's advice on what the suite refused: the suite says what happened, and the command names
// the command or the option that does what the person may want next.
#pragma once

#include <string>
#include <vector>

#include "host/output.h"
#include "platform/automation/com_error.h"
#include "suite/calls/refusal.h"

namespace torvane::host {

// In the command's language; empty for a refusal that the command line has nothing to add to.
[[nodiscard]] std::string CommandLineAdvice(const suite::Refusal& refusal);

// The advice on an error that stops the command: on a refusal of the suite's, or on a store fault that the
// command line can mend; empty for any other.
[[nodiscard]] std::string CommandLineAdvice(const ComError& error);

// The message for the person with the advice after it, as one text.
[[nodiscard]] std::string WithAdvice(const std::string& message, const std::string& advice);

// One "advice" line (an entry of the list "advice") for each advice, once, in the order of the refusals.
void TellAdvice(const std::vector<suite::Refusal>& refused, Output& output);

}  // namespace torvane::host
