// LibreOffice headless as the reference that workbook tests compare with: one run converts a whole batch of
// workbooks, in a private profile of its own that recalculates every formula on loading, calculates on one
// thread and speaks the English locale, so that a test sees LibreOffice's answers and not the cached values
// that the workbooks came with. A scratch folder holds the files and goes with the test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

[[nodiscard]] bool LibreOfficeInstalled();

// Converts each workbook to .xlsx into outFolder (same file names), recalculated; profileFolder is created
// when missing. Empty on success, otherwise what went wrong with LibreOffice's own output.
[[nodiscard]] std::string RecalculateWithLibreOffice(const std::vector<std::filesystem::path>& workbooks,
                                                     const std::filesystem::path& outFolder,
                                                     const std::filesystem::path& profileFolder);

}  // namespace torvane::testing
