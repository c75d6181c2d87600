// Resource strings: every built-in text (Simplified Chinese) passes through LoadResString just before it is
// shown and comes back in the user's language, through the suite's resource loader for the base name "Pelt".
// Translations are cached for the process; a failed lookup falls back to the built-in text, cached too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/suite/res_loader.h"

namespace torvane {

inline constexpr std::string_view kResFileBaseName = "Pelt";

// bypassCache true skips the cache lookup (the result is still stored); the component always passes false.
std::string LoadResString(std::string text, bool& bypassCache);
inline std::string LoadResString(std::string_view text) {
    bool bypass = false;
    return LoadResString(std::string(text), bypass);
}

std::shared_ptr<ResLoader> GetResLoader();
void InitResLoader();

// Forgets the loader, the cache and the language objects (tests).
void ResetLocalisation();

}  // namespace torvane
