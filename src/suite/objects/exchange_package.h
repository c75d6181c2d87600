// An exchange package between a member company and its parent: a zip file with manifest.json, which names
// the kind (templates or data), the sending and the receiving company, and the workbooks the package
// carries. Entries are read from the zip in memory by the names the manifest gives; nothing of a package
// is ever written to disk under a name that came from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"

namespace torvane::suite {

struct PackagedTemplate {
    std::string number;
    std::string name;
    int32_t cycle = 0;
    int32_t baseStyle = 0;
    bool isModule = false;
    Bytes content;
};

struct PackagedReport {
    std::string templateNumber;
    std::string templateName;
    int32_t cycle = 0;
    std::string currencyNumber;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
    Bytes content;
};

struct ExchangePackage {
    enum class Kind { Templates, Data };
    Kind kind = Kind::Templates;
    std::string sender;
    std::string receiver;
    std::vector<PackagedTemplate> templates;
    std::vector<PackagedReport> reports;
};

// Writes the package under a temporary name beside the target and renames it, so that a reader never sees
// half a package.
void WritePackage(const std::filesystem::path& path, const ExchangePackage& package);
// Fails with a description when the file is no package of this format.
[[nodiscard]] ExchangePackage ReadPackage(const std::filesystem::path& path);

// A company number as it may stand in a file name: letters, digits, "-" and "_"; others become "_".
[[nodiscard]] std::string FileNamePart(const std::string& text);

}  // namespace torvane::suite
