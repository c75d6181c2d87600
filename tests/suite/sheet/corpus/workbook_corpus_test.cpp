// The workbook corpus: templates that openpyxl and LibreOffice make, one feature of a designed report
// after another, and LibreOffice's own shipped spreadsheet templates, each taken along a member company's
// road with the torvane command: suite add-template, fill, set-cell, save, view. What openpyxl reads from
// the original and from the workbook that view hands back must be equal feature by feature (but for the
// cell that set-cell changed, and cached values that Torvane computes where the original had none); the
// parts that the model keeps must come back byte for byte; and LibreOffice must open what Torvane wrote
// and turn it into .ods and back as it does the original. The corpus is made afresh by each run, with one
// LibreOffice run for each conversion of all its workbooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/suite_fixture.h"
#include "suite/torvane_command.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TorvaneCommand;

const fs::path kScripts = fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/corpus";
const fs::path kShippedTemplates = "/usr/lib/libreoffice/share/template/common/wizard/styles";

struct Entry {
    std::string file;      // in the corpus folder
    std::string template_;  // its template number in the store
    std::string cell;      // the cell that the member fills in
    std::string value;
    bool libreOfficeRoundTrip;  // the ones LibreOffice takes to .ods and back, as that costs seconds a book
};

// LibreOffice's templates are large (a whole page of formatted cells each); three of the eighteen show
// the kinds they come in.
const std::vector<Entry> kCorpus = {
    {"openpyxl_styled.xlsx", "C01", "B4", "99", true},
    {"openpyxl_checks.xlsx", "C02", "B5", "4500", true},
    {"openpyxl_1904.xlsx", "C03", "C1", "45", true},
    {"libreoffice_rich.xlsx", "C04", "B2", "2000", true},
    {"libreoffice_1904.xlsx", "C05", "B1", "42000", true},
    {"default.xlsx", "C06", "D8", "12", true},
    {"marine.xlsx", "C07", "D9", "34", false},
    {"nostalgic.xlsx", "C08", "D10", "56", false},
};

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Quote(const fs::path& path) { return TorvaneCommand::Quote(path); }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HaveTools() {
    return Shell("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0 &&
           Shell("command -v soffice >/dev/null 2>&1") == 0 && fs::exists(kShippedTemplates / "default.ots");
}

// The road of one template; the path of the workbook that view opened, copied out of the workspace.
fs::path Road(TorvaneCommand& torvane, const fs::path& original, const Entry& entry) {
    torvane.Run(fmt::format("suite add-template {} 样表{} --cycle 1 --content {}", entry.template_, entry.template_, Quote(original)));
    const std::string pick = fmt::format("printf 'tick {}\\nclick cmdOK\\n'", entry.template_);
    const std::string filled = TorvaneCommand::Field(torvane.Run("fill", pick), "opened");
    EXPECT_FALSE(filled.empty()) << "fill opened nothing for " << entry.file;
    torvane.Run(fmt::format("set-cell {} {} {}", Quote(filled), entry.cell, entry.value));
    torvane.Run("save " + Quote(filled));
    torvane.Run("close " + Quote(filled));
    const std::string viewed = TorvaneCommand::Field(torvane.Run("view", pick), "opened");
    const fs::path copy = torvane.Folder() / "out" / entry.file;
    fs::create_directories(copy.parent_path());
    if (!viewed.empty()) fs::copy_file(torvane.Folder() / viewed, copy, fs::copy_options::overwrite_existing);
    torvane.Run("close " + Quote(viewed));
    return copy;
}

using Features = std::map<std::string, std::vector<std::string>>;

// What openpyxl reads of each workbook, one line a feature.
Features Describe(const TempDir& dir, const std::vector<fs::path>& books) {
    std::string command = "/usr/bin/python3 " + Quote(kScripts / "describe_features.py") + " " + Quote(dir.Path() / "features.json");
    for (const fs::path& book : books) command += " " + Quote(book);
    EXPECT_EQ(Shell(command), 0);
    Features features;
    const auto json = nlohmann::json::parse(ReadText(dir.Path() / "features.json"));
    for (auto it = json.begin(); it != json.end(); ++it) features[it.key()] = it.value().get<std::vector<std::string>>();
    return features;
}

// The features that the road may change: the cell that was filled in, and the values of formulas that
// the original left to be calculated.
std::vector<std::string> Comparable(const std::vector<std::string>& lines, const Entry& entry) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        const size_t bang = line.find('!');
        const size_t blank = line.find(' ');
        if (bang != std::string::npos && blank != std::string::npos && bang < blank &&
            line.substr(bang + 1, blank - bang - 1) == entry.cell && line.find(" format ") == std::string::npos &&
            line.find(" comment ") == std::string::npos)
            continue;
        const size_t cached = line.find(" cached=");
        kept.push_back(cached == std::string::npos ? line : line.substr(0, cached));
    }
    return kept;
}

// The first lines that only one side has, which tell what was lost or changed.
std::string Difference(const std::vector<std::string>& original, const std::vector<std::string>& output) {
    const std::multiset<std::string> a(original.begin(), original.end()), b(output.begin(), output.end());
    std::string text;
    int shown = 0;
    for (const std::string& line : original)
        if (!b.contains(line) && shown++ < 8) text += "  only in the original: " + line + "\n";
    shown = 0;
    for (const std::string& line : output)
        if (!a.contains(line) && shown++ < 8) text += "  only in the output:   " + line + "\n";
    return text;
}

// The parts of the original that Torvane keeps without understanding them, which must come back as they
// were: everything but the parts it writes anew.
void ExpectKeptParts(const fs::path& original, const fs::path& output) {
    const std::string originalBytes = ReadText(original), outputBytes = ReadText(output);
    const ZipReader before(std::span(reinterpret_cast<const uint8_t*>(originalBytes.data()), originalBytes.size()));
    const ZipReader after(std::span(reinterpret_cast<const uint8_t*>(outputBytes.data()), outputBytes.size()));
    for (const std::string& name : before.Names()) {
        const bool rewritten = name.ends_with(".rels") || name == "[Content_Types].xml" || name.starts_with("docProps/core") ||
                               name.starts_with("docProps/app") || name.starts_with("xl/worksheets/") ||
                               name == "xl/workbook.xml" || name == "xl/styles.xml" || name == "xl/sharedStrings.xml" ||
                               name.starts_with("xl/comments") || name.ends_with(".vml") || name == "xl/calcChain.xml";
        if (rewritten) continue;
        EXPECT_EQ(after.Read(name), before.Read(name)) << name << " of " << original.filename();
    }
}

TEST(WorkbookCorpusTest, EveryFeatureSurvivesTheRoadOfATemplate) {
    if (!HaveTools())
        GTEST_SKIP() << "needs /usr/bin/python3 with openpyxl, LibreOffice (soffice) and its shipped templates "
                        "(Debian packages python3-openpyxl, libreoffice-calc); not checked";
    TempDir dir;
    const fs::path corpus = dir.Path() / "corpus";
    fs::create_directories(corpus);
    ASSERT_EQ(Shell("/usr/bin/python3 " + Quote(kScripts / "make_openpyxl_corpus.py") + " " + Quote(corpus)), 0);
    ASSERT_EQ(Shell("/usr/bin/python3 " + Quote(kScripts / "make_libreoffice_corpus.py") + " " + Quote(corpus)), 0);
    const std::string profile = "-env:UserInstallation=file://" + (dir.Path() / "profile").string();
    auto soffice = [&](const std::string& format, const fs::path& into, const std::vector<fs::path>& books) {
        std::string command = fmt::format("timeout 600 soffice {} --headless --convert-to {} --outdir {}", profile, format, Quote(into));
        for (const fs::path& book : books) command += " " + Quote(book);
        return Shell(command + " >/dev/null 2>&1");
    };
    ASSERT_EQ(soffice("xlsx", corpus,
                      {corpus / "libreoffice_rich.fods", corpus / "libreoffice_1904.fods", kShippedTemplates / "default.ots",
                       kShippedTemplates / "marine.ots", kShippedTemplates / "nostalgic.ots"}),
              0);

    TorvaneCommand torvane(dir.Path());
    std::vector<fs::path> books;
    std::vector<fs::path> roundTrip;
    for (const Entry& entry : kCorpus) {
        const fs::path original = corpus / entry.file;
        ASSERT_TRUE(fs::exists(original)) << entry.file;
        const fs::path output = Road(torvane, original, entry);
        books.insert(books.end(), {original, output});
        ExpectKeptParts(original, output);
        if (!entry.libreOfficeRoundTrip) continue;
        // Both sides go through LibreOffice under names of their own.
        fs::create_directories(dir.Path() / "ods");
        fs::copy_file(original, dir.Path() / "ods" / ("original_" + entry.file));
        fs::copy_file(output, dir.Path() / "ods" / ("output_" + entry.file));
        roundTrip.insert(roundTrip.end(), {dir.Path() / "ods" / ("original_" + entry.file), dir.Path() / "ods" / ("output_" + entry.file)});
    }

    ASSERT_EQ(soffice("ods", dir.Path() / "ods", roundTrip), 0);
    std::vector<fs::path> odsFiles;
    for (const fs::path& book : roundTrip) odsFiles.push_back(fs::path(book).replace_extension(".ods"));
    ASSERT_EQ(soffice("xlsx", dir.Path() / "back", odsFiles), 0);
    for (const fs::path& book : roundTrip) books.push_back(dir.Path() / "back" / book.filename());

    const Features features = Describe(dir, books);
    for (const Entry& entry : kCorpus) {
        SCOPED_TRACE(entry.file);
        const auto& original = features.at((corpus / entry.file).string());
        const auto& output = features.at((dir.Path() / "out" / entry.file).string());
        ASSERT_GT(original.size(), 5u) << original.front();
        const auto a = Comparable(original, entry), b = Comparable(output, entry);
        EXPECT_TRUE(a == b) << "openpyxl reads the original and the output differently:\n" << Difference(a, b);
        if (!entry.libreOfficeRoundTrip) continue;
        const auto& viaOriginal = features.at((dir.Path() / "back" / ("original_" + entry.file)).string());
        const auto& viaOutput = features.at((dir.Path() / "back" / ("output_" + entry.file)).string());
        const auto c = Comparable(viaOriginal, entry), d = Comparable(viaOutput, entry);
        EXPECT_TRUE(c == d) << "LibreOffice keeps the original and the output differently through .ods:\n" << Difference(c, d);
    }
}

}  // namespace
}  // namespace torvane::suite
