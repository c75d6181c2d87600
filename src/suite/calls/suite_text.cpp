#include "suite/calls/suite_text.h"

#include "platform/automation/conversions.h"
#include "suite/calls/property_store.h"
#include "suite/catalogues/catalogues.h"

namespace torvane::suite {

std::string ProcessLanguage() {
    const Variant language = ReadProcessProperty(kLanguageProperty);
    return language.IsString() && !language.StringValue().empty() ? language.StringValue() : std::string("CHS");
}

std::string SuiteText(std::string_view builtIn) {
    try {
        return TranslateText(kCatalogueBaseName, ProcessLanguage(), builtIn);
    } catch (const std::exception&) {
        // A broken catalogue must not hide the message that was to be shown.
        return std::string(builtIn);
    }
}

}  // namespace torvane::suite
