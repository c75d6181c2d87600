// The user's language: for texts the suite's language component answers, for form fonts the session
// string's "Language" entry (and the language component only when the session string is empty).
#pragma once

#include <memory>
#include <string>

#include "platform/suite/lang_info.h"

namespace torvane {

// The process-wide language-information object, created on the first call; errors reach the caller.
std::shared_ptr<LangInfo> GetLangInfo();
std::string GetCurrentLanguage();
// The value of the key's entry of the session string (key matched in any case, anywhere); never raises.
std::string GetPropsValue(const std::string& key);

}  // namespace torvane
