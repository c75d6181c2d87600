// The host's own texts for the person are written in Simplified Chinese, as the component's and the
// suite's are, and shown in the language of the command (--lang, else the login's) through the same
// translation catalogues.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "suite/calls/suite_text.h"

namespace torvane::host {

// The text in the command's language; a pattern gets its arguments as {0}, {1}, ...
template <class... Args>
[[nodiscard]] std::string HostText(std::string_view builtIn, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) return suite::SuiteText(builtIn);
    else return fmt::format(fmt::runtime(suite::SuiteText(builtIn)), args...);
}

}  // namespace torvane::host
