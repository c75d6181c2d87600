// The language that the person's locale asks for, read from the environment in the order gettext reads it:
// LANGUAGE (a list, its first Chinese or English entry; ignored under the C locale), then the first of
// LC_ALL, LC_MESSAGES and LANG that is set. Chinese of the mainland and Singapore is CHS, of Taiwan, Hong Kong
// and Macao CHT (as is Chinese written in the traditional script); anything else, the C locale included, EN.
// The locale need not be installed: only its name is read.
#pragma once

#include <functional>
#include <string>

namespace torvane::host {

using EnvironmentVariable = std::function<const char*(const char*)>;

[[nodiscard]] std::string LocaleLanguage(const EnvironmentVariable& variable);
// The same, from the environment of the process.
[[nodiscard]] std::string LocaleLanguage();

}  // namespace torvane::host
