// The known word nearest to a mistyped one (a command, an option, an action), for the suggestion that follows
// "unknown ...".
#pragma once

#include <string>
#include <vector>

namespace torvane {

// The name nearest to word when one is near enough to be meant (a few letters apart, or one the start of
// the other); empty otherwise.
[[nodiscard]] std::string NearestWord(const std::string& word, const std::vector<std::string>& names);

}  // namespace torvane
