#include "suite/catalogues/catalogues.h"

#include <fmt/format.h>

#include "platform/automation/process_state.h"
#include "platform/automation/text.h"
#include "suite/store/store_error.h"

#ifndef TORVANE_SUITE_DATA_DIR
#define TORVANE_SUITE_DATA_DIR "data"
#endif

namespace torvane::suite {
namespace {

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

std::shared_ptr<const PoCatalogue> CatalogueFor(std::string_view baseName, std::string_view language) {
    const std::string code = UCase(language);
    if (!IsPlainName(baseName) || !IsPlainName(code))
        RaiseSuiteError(suite_errc::kBadInput,
                        fmt::format("\"{}\" for the language \"{}\" names no catalogue", baseName, language));
    const std::string fileName = fmt::format("{}.{}.po", baseName, code);
    auto& state = Catalogues();
    std::lock_guard lock(state.mutex);
    if (auto it = state.loaded.find(fileName); it != state.loaded.end()) return it->second;
    const auto directory = state.directory.empty() ? std::filesystem::path(TORVANE_SUITE_DATA_DIR) / "i18n" : state.directory;
    const auto path = directory / fileName;
    std::shared_ptr<const PoCatalogue> catalogue;
    if (std::filesystem::exists(path)) catalogue = std::make_shared<const PoCatalogue>(PoCatalogue::Load(path));
    state.loaded.emplace(fileName, catalogue);
    return catalogue;
}

std::string TranslateText(std::string_view baseName, std::string_view language, std::string_view text) {
    if (language.empty() || EqualsNoCase(language, "CHS")) return std::string(text);
    const auto catalogue = CatalogueFor(baseName, language);
    const std::string* translation = catalogue ? catalogue->Find(text) : nullptr;
    return translation ? *translation : std::string(text);
}

CatalogueState& Catalogues() {
    static CatalogueState state;
    return state;
}

void SetCatalogueDirectory(std::filesystem::path directory) {
    auto& state = Catalogues();
    std::lock_guard lock(state.mutex);
    state.directory = std::move(directory);
    state.loaded.clear();
}

std::filesystem::path CatalogueDirectory() {
    auto& state = Catalogues();
    std::lock_guard lock(state.mutex);
    return state.directory.empty() ? std::filesystem::path(TORVANE_SUITE_DATA_DIR) / "i18n" : state.directory;
}

void ResetCatalogues() { SetCatalogueDirectory({}); }

const ProcessState kCataloguesState(ResetCatalogues);

}  // namespace torvane::suite
