// The help that the command line gives beyond the options of each command: an example for every command and
// the action language of the dialogs (torvane help actions).
#pragma once

#include <string>
#include <string_view>

namespace torvane::host {

// An example of the command ("fill", "suite add-company"), as lines to type; empty for one without.
[[nodiscard]] std::string_view CommandExample(std::string_view command);

// How a script or the person at the terminal plays a dialog: the actions, the control names and the
// transcript lines.
[[nodiscard]] std::string_view ActionLanguageHelp();

}  // namespace torvane::host
