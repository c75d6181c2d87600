// The session of the person at this terminal, kept between commands: the session string that login got, in
// a file that only its owner can read ($XDG_CONFIG_HOME/torvane/session, else ~/.config/torvane/session).
// The file is written under a fresh name with mode 0600 and renamed into place, so that a planted link is
// replaced rather than followed and the token is never readable by others, not even for a moment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace torvane::host {

// Fails when neither XDG_CONFIG_HOME nor HOME is set.
[[nodiscard]] std::filesystem::path SessionFilePath();

void SaveSession(const std::string& propsString);
// Nothing when there is no session file. Fails for a file that is a link, is not the user's own or that
// others may read, and for a folder that others may write.
[[nodiscard]] std::optional<std::string> LoadSession();
// Removes the file; nothing happens when there is none.
void RemoveSession();

}  // namespace torvane::host
