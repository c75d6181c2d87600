/*
 * Runs LibreOffice through the shell over a batch of workbooks and judges the run by its exit
 * status and by the files it leaves. The settings go into the profile before the one soffice call,
 * whose output lands in a log beside the converted files. That log is read back only after a
 * failure, for the returned text.
 */
#include "support/libreoffice.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace torvane::testing {
namespace fs = std::filesystem;

namespace {

// Recalculate files of the current form always on loading (0), calculate on one thread, English locale.
constexpr const char* kSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Calculation"><prop oor:name="UseThreadedCalculationForFormulaGroups" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>en-US</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>en-US</value></prop></item>
</oor:items>
)";

// Each single quote ends the quoted part, adds an escaped quote and opens a new part: a'b becomes
// 'a'\''b', one word for the shell.
std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "torvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself; when it fails, the empty path tells the
    // destructor to remove nothing.
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

bool LibreOfficeInstalled() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

std::string RecalculateWithLibreOffice(const std::vector<fs::path>& workbooks, const fs::path& outFolder,
                                       const fs::path& profileFolder) {
    fs::create_directories(profileFolder / "user");
    fs::create_directories(outFolder);
    // The temporary stream closes at the end of this statement, so the settings are written before
    // soffice starts.
    std::ofstream(profileFolder / "user" / "registrymodifications.xcu") << kSettings;
    const fs::path log = outFolder / "libreoffice.log";
    std::string command = "timeout 300 soffice -env:UserInstallation=file://" + profileFolder.string() +
                          " --headless --norestore --convert-to xlsx --outdir " + Quoted(outFolder);
    for (const fs::path& workbook : workbooks) command += " " + Quoted(workbook);
    command += " >" + Quoted(log) + " 2>&1";
    // The raw wait status, not the exit code: the 124 with which timeout reports expiry shows up
    // as 31744 (124 * 256).
    const int status = std::system(command.c_str());
    // Status 0 alone is not enough, each output must exist too: book.xls is looked for as
    // book.xlsx.
    std::string missing;
    for (const fs::path& workbook : workbooks)
        if (!fs::exists(outFolder / workbook.filename().replace_extension(".xlsx")))
            missing += " " + workbook.filename().string();
    if (status == 0 && missing.empty()) return {};
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    return "LibreOffice exited with " + std::to_string(status) + (missing.empty() ? "" : ", without" + missing) + ": " +
           output;
}

}  // namespace torvane::testing
