// The texts that the layers below the component's localisation write themselves (the UI backends' action
// errors and help, the run time's error descriptions), in the person's language. They are written in
// Simplified Chinese, as every other text for the person is; the program that shows them installs the
// translation of its catalogues, and without one the built-in text is shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace torvane {

using TextTranslation = std::function<std::string(std::string_view builtIn)>;

// Replaces the translation for the whole process; an empty function shows the built-in texts.
void SetTextTranslation(TextTranslation translation);

[[nodiscard]] std::string TranslatedText(std::string_view builtIn);

// A translated pattern with its arguments as {0}, {1}, ...
template <class... Args>
[[nodiscard]] std::string TranslatedText(std::string_view pattern, const Args&... args) {
    return fmt::format(fmt::runtime(TranslatedText(pattern)), args...);
}

}  // namespace torvane
