// The torvane command run as a person runs it, for the tests that take workbooks along a member's road:
// a demo store in a folder of the test's own, logged in as its accountant, HOME and XDG_CONFIG_HOME in
// that folder so that the session file of whoever runs the tests is never touched.
#pragma once

#include <filesystem>
#include <string>

namespace torvane::testing {

class TorvaneCommand {
public:
    // Seeds the demo store into the folder and logs its accountant in.
    explicit TorvaneCommand(std::filesystem::path folder);

    // Runs `torvane ARGUMENTS` in the folder with the output of the shell command input on standard input;
    // gives what it wrote, and fails the test when it exits with another status than 0.
    std::string Run(const std::string& arguments, const std::string& input = "true");
    // The value of a "key: value" line of the output.
    [[nodiscard]] static std::string Field(const std::string& output, const std::string& key);
    // A path in single quotes for the shell.
    [[nodiscard]] static std::string Quote(const std::filesystem::path& path);

    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace torvane::testing
