#include "suite/torvane_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace torvane::testing {

namespace fs = std::filesystem;

TorvaneCommand::TorvaneCommand(fs::path folder) : folder_(std::move(folder)) {
    fs::create_directories(folder_ / "home");
    Run("suite init --demo");
    Run("login --user accountant", "awk '$1 == \"accountant\" {print $2}' " + Quote(folder_ / "torvane-suite-passwords.txt"));
}

std::string TorvaneCommand::Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string TorvaneCommand::Field(const std::string& output, const std::string& key) {
    const size_t at = output.find(key + ": ");
    if (at == std::string::npos) return {};
    const size_t start = at + key.size() + 2;
    return output.substr(start, output.find('\n', start) - start);
}

std::string TorvaneCommand::Run(const std::string& arguments, const std::string& input) {
    const fs::path output = folder_ / "output.txt";
    const std::string command = fmt::format(
        "cd {} && {} | env HOME={} XDG_CONFIG_HOME={} {} --suite torvane-suite.db --workspace workspace {} >{} 2>&1",
        Quote(folder_), input, Quote(folder_ / "home"), Quote(folder_ / "home"), TORVANE_BINARY, arguments, Quote(output));
    const int status = std::system(command.c_str());
    std::ifstream in(output, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(status, 0) << "torvane " << arguments << "\n" << text;
    return text;
}

}  // namespace torvane::testing
