// The suite says what happened and names no command of the torvane command: which command or option does
// what the person may want next is the command's own advice. Every text literal below src/suite, and what
// the catalogues make of it, is checked against the command line's own words as its help lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "platform/automation/text.h"
#include "suite/catalogues/po_catalogue.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

// The options that the help of every command lists, and the suite's commands as "suite NAME". A command of
// its own is named with "torvane " before it, which is caught apart; the bare name of one is also a word of
// the suite's (a hand-in, the right delete-data).
std::set<std::string> CommandLineWords() {
    const std::regex option(R"(--[a-z][a-z-]+)");
    const std::regex subcommand(R"(^  ([a-z]+(?:-[a-z]+)*) )");
    const auto help = [](const std::vector<std::string>& args) { return ParseCommandLine(args, Environment{}).out; };
    const auto subcommands = [&](const std::string& text) {
        std::vector<std::string> names;
        std::istringstream lines(text.substr(text.find("Subcommands:")));
        for (std::string line; std::getline(lines, line);)
            if (std::smatch match; std::regex_search(line, match, subcommand)) names.push_back(match[1]);
        return names;
    };
    std::vector<std::string> helps;
    for (const std::string& command : subcommands(help({"--help"}))) helps.push_back(help({command, "--help"}));
    std::set<std::string> words;
    for (const std::string& command : subcommands(help({"suite", "--help"}))) {
        words.insert("suite " + command);
        helps.push_back(help({"suite", command, "--help"}));
    }
    for (const std::string& text : helps)
        for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
            if (it->str() != "--help") words.insert(it->str());
    return words;
}

// The word of the command line that text names, if any.
std::string NamedWord(const std::string& text, const std::set<std::string>& words) {
    static const std::regex torvane(R"(torvane [a-z])");
    if (std::smatch match; std::regex_search(text, match, torvane)) return match.str();
    const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    for (const std::string& word : words) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool before = at > 0 && part(text[at - 1]);
            const bool after = at + word.size() < text.size() && part(text[at + word.size()]);
            if (!before && !after) return word;
        }
    }
    return {};
}

// The string literals of a source line before its comment.
std::vector<std::string> LiteralsOf(const std::string& line) {
    std::vector<std::string> literals;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "//") == 0) break;
        if (line[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1])))) {
            for (++i; i < line.size() && line[i] != '\''; ++i)
                if (line[i] == '\\') ++i;
            continue;
        }
        if (line[i] != '"') continue;
        const size_t start = ++i;
        for (; i < line.size() && line[i] != '"'; ++i)
            if (line[i] == '\\') ++i;
        literals.push_back(line.substr(start, i - start));
    }
    return literals;
}

TEST(SuiteNamesNoCommandTest, TheCheckKnowsTheCommandLinesWords) {
    const auto words = CommandLineWords();
    for (const char* word : {"suite rotate-key", "suite trust", "--force", "--all", "--company", "--currency", "--reason"})
        EXPECT_TRUE(words.contains(word)) << word;
    EXPECT_EQ(NamedWord("或用 torvane hand-in --force 上报", words), "torvane h");
    EXPECT_EQ(NamedWord("请用 --currency 指定币别", words), "--currency");
    EXPECT_EQ(NamedWord("（suite rotate-key）", words), "suite rotate-key");
    EXPECT_EQ(NamedWord("since the last hand-in (torvane-exchange, the suite's trusted keys, --forced)", words), "");
}

TEST(SuiteNamesNoCommandTest, NoTextOfTheSuiteNorItsTranslationNamesACommand) {
    const auto words = CommandLineWords();
    std::vector<suite::PoCatalogue> catalogues;
    for (const char* language : {"EN", "CHT"})
        catalogues.push_back(
            suite::PoCatalogue::Load(fs::path(TORVANE_DATA_DIR) / "i18n" / (std::string("Pelt.") + language + ".po")));
    int literals = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "src" / "suite")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            for (const std::string& literal : LiteralsOf(line)) {
                ++literals;
                std::vector<std::string> texts{literal};
                for (const auto& catalogue : catalogues)
                    if (const std::string* translated = catalogue.Find(Trim(literal))) texts.push_back(*translated);
                for (const std::string& text : texts)
                    if (const std::string word = NamedWord(text, words); !word.empty())
                        ADD_FAILURE() << fs::relative(entry.path(), TORVANE_SOURCE_DIR).string() << ":" << number
                                      << " names \"" << word << "\": " << text;
            }
        }
    }
    EXPECT_GT(literals, 1000) << "few literals found: the scan is broken";
}

}  // namespace
}  // namespace torvane::host
