// The translation catalogues of the process: data/i18n/<base>.<LANG>.po, read once per base name and
// language and kept. Base names and language codes are plain names, so that neither can lead the loader to
// a file outside the catalogue directory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "suite/catalogues/po_catalogue.h"

namespace torvane::suite {

inline constexpr std::string_view kCatalogueBaseName = "Pelt";

// The catalogue of that base name for the language (upper-cased), or nothing when the language has no
// catalogue; fails for a name that is no plain name and for a catalogue that cannot be read.
[[nodiscard]] std::shared_ptr<const PoCatalogue> CatalogueFor(std::string_view baseName, std::string_view language);

// The translation of a built-in (Simplified Chinese) text into the language, or the text itself when the
// language is CHS, has no catalogue or lacks the text.
[[nodiscard]] std::string TranslateText(std::string_view baseName, std::string_view language, std::string_view text);

struct CatalogueState {
    std::mutex mutex;
    std::filesystem::path directory;  // empty: the data directory of the build
    std::map<std::string, std::shared_ptr<const PoCatalogue>, std::less<>> loaded;
};
CatalogueState& Catalogues();
void SetCatalogueDirectory(std::filesystem::path directory);
[[nodiscard]] std::filesystem::path CatalogueDirectory();
void ResetCatalogues();

}  // namespace torvane::suite
