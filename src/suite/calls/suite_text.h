// The suite's own texts (a refused package, the outcome of a relation check, an expired session) are written
// in Simplified Chinese, like the component's, and shown in the language published for the process at login.
#pragma once

#include <string>
#include <string_view>

namespace torvane::suite {

// The language published for the process at login; CHS when none was.
[[nodiscard]] std::string ProcessLanguage();

// The text in the process's language; the built-in text when there is no translation or it cannot be read.
[[nodiscard]] std::string SuiteText(std::string_view builtIn);

}  // namespace torvane::suite
