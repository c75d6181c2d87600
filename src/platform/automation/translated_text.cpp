#include "platform/automation/translated_text.h"

#include <utility>

namespace torvane {
namespace {

TextTranslation& Installed() {
    static TextTranslation translation;
    return translation;
}

}  // namespace

void SetTextTranslation(TextTranslation translation) { Installed() = std::move(translation); }

std::string TranslatedText(std::string_view builtIn) {
    const TextTranslation& translation = Installed();
    return translation ? translation(builtIn) : std::string(builtIn);
}

}  // namespace torvane
