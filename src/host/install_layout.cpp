#include "host/install_layout.h"

#include <filesystem>

#include "suite/catalogues/catalogues.h"

namespace torvane::host {

void UseInstalledData() {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    const std::filesystem::path catalogues = binary.parent_path().parent_path() / "share" / "torvane" / "i18n";
    if (std::filesystem::is_directory(catalogues, error)) suite::SetCatalogueDirectory(catalogues);
}

}  // namespace torvane::host
