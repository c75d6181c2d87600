// The person's session as the host keeps it: login checks the password against the store and keeps the
// session string in the session file; every command that calls the component reads it back, checks it
// against the store (so that an expired or forged session is told as such, not as a refused right) and
// publishes it in the process's property store before CsRpt is created.
#pragma once

#include <string>

#include "host/command_line.h"
#include "host/output.h"
#include "suite/objects/host_link.h"
#include "suite/objects/sessions.h"

namespace torvane::host {

// The embedded suite's components, its controls and CsRpt, under their program identifiers; the suite's
// components read the host's choices from link and fill its outcome.
void RegisterHostComponents(const suite::HostLinkRef& link = std::make_shared<suite::HostLink>());

// The store as the session string names it: a file's absolute path, so that it means the same from any
// folder, or a server location as it was given.
[[nodiscard]] std::string StorePath(const std::string& suite);
// The store as messages show it: a server location without credentials.
[[nodiscard]] std::string ShownStore(const std::string& store);

void Login(const GlobalOptions& options, const std::string& user, Output& output);
// The same with the password asked for already, by a host that asks in a dialog of its own.
void LoginWithPassword(const GlobalOptions& options, const std::string& user, const std::string& password,
                       Output& output);
void Logout(Output& output);

// The language of the login that the session file holds; empty when there is none or it cannot be read.
[[nodiscard]] std::string SessionLanguage();

// The person logged in on the store: the session of the session file when it is one of this store and the
// store still takes it; none otherwise.
[[nodiscard]] std::optional<suite::SessionInfo> SessionOnStore(const std::string& store);

// Publishes the session of the session file for this process; fails with a message for the person when
// there is none, when it belongs to another store than --suite names, or when the store refuses it.
suite::SessionInfo PublishSession(const GlobalOptions& options);

}  // namespace torvane::host
