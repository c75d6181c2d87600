// What the store holds, as the person reads it: the stored periods of the session's company (torvane
// periods) and, for the administration, its companies, users, currencies and templates (torvane suite list).
#pragma once

#include <string>

#include "host/command_line.h"
#include "host/output.h"

namespace torvane::host {

// The stored periods of the session's company, one line a template and currency.
void ListPeriods(const GlobalOptions& options, Output& output);

// what is "companies", "users", "currencies" or "templates".
void ListStore(const std::string& store, const std::string& what, Output& output);

}  // namespace torvane::host
