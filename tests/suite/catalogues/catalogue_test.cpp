// The gettext catalogues: the reader, a broken catalogue's line, and that both translate every text.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation/com_error.h"
#include "platform/automation/text.h"
#include "suite/catalogues/po_catalogue.h"
#include "suite/objects/rights.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

TEST(PoCatalogueTest, ReadsEscapesContinuedLinesAndSkipsWhatGettextSkips) {
    const PoCatalogue catalogue = PoCatalogue::Parse(R"po(
# header
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

#: somewhere.cpp:1
msgid "报表 '"
msgstr "Report '"

msgid ""
"continued "
"id"
msgstr "continued "
  "text"

msgid "escapes"
msgstr "tab\there \"quoted\" back\\slash new\nline \x41\101"

#, fuzzy
msgid "fuzzy"
msgstr "not trusted"

msgid "untranslated"
msgstr ""

msgctxt "menu"
msgid "打开"
msgstr "Open"
)po", "test.po");
    EXPECT_EQ(*catalogue.Find("报表 '"), "Report '");
    EXPECT_EQ(*catalogue.Find("continued id"), "continued text");
    EXPECT_EQ(*catalogue.Find("escapes"), "tab\there \"quoted\" back\\slash new\nline AA");
    EXPECT_EQ(catalogue.Find("fuzzy"), nullptr);
    EXPECT_EQ(catalogue.Find("untranslated"), nullptr);
    EXPECT_EQ(catalogue.Find(""), nullptr);
    EXPECT_EQ(catalogue.Find("打开"), nullptr);
    EXPECT_EQ(*catalogue.Find(std::string("menu\x04打开")), "Open");
    EXPECT_EQ(catalogue.Size(), 4u);
}

TEST(PoCatalogueTest, ABrokenCatalogueNamesItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "line 2"},
        {"msgid \"a\"\nmsgstr \"b\\q\"\n", "line 2: unknown escape"},
        {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "line 3: msgid without a msgstr"},
        {"msgstr \"b\"\n", "line 1: msgstr without a msgid"},
        {"\"stray\"\n", "line 1: a string that continues no field"},
        {"msgid \"a\"\nmsgtext \"b\"\n", "line 2: unknown keyword"},
        {"msgid \"a\"\nmsgstr \"b\" \"c\"\n", "line 2"},
        {"msgid \"a\"\n", "line 2: msgid without a msgstr"},
    };
    for (const auto& [text, where] : cases) {
        try {
            (void)PoCatalogue::Parse(text, "broken.po");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ComError& error) {
            EXPECT_NE(error.Description().find(std::string("broken.po, ") + where), std::string::npos)
                << text << ": " << error.Description();
        }
    }
}

// Adds to texts the first group of every match of pattern in the sources below src/folder, without its
// surrounding blanks; a folder that is not there adds nothing.
void AddLiterals(const std::regex& pattern, const std::string& folder, std::set<std::string>& texts) {
    const fs::path root = fs::path(TORVANE_SOURCE_DIR) / "src" / folder;
    if (!fs::exists(root)) return;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        const std::string text = source.str();
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            if (const std::string literal = Trim((*it)[1].str()); !literal.empty()) texts.insert(literal);
    }
}

// The opening of a call that puts a built-in text into the person's language: the component's LoadResString,
// the suite's and the host's SuiteText, HostText and Text, the lower layers' TranslatedText, and a
// recalculation's limit, which the suite words from its built-in pattern. The administration refuses through
// RefuseChange(number, "text", ...), a relation through refuseRelation("text").
constexpr const char* kTranslationCall =
    R"re((?:\b(?:LoadResString|SuiteText|HostText|Text|TranslatedText|CalculationLimitError|refuseRelation)\(|RefuseChange\([^,"()]+,)\s*)re";

// Every text literal that the component hands to LoadResString, the suite and the host to SuiteText, HostText
// or Text, and the lower layers to TranslatedText, without its surrounding blanks.
std::set<std::string> ComponentTexts() {
    const std::regex call(std::string(kTranslationCall) + R"re("((?:[^"\\]|\\.)*)")re");
    std::set<std::string> texts;
    for (const char* folder : {"component", "dataservices", "workbook", "dialogs", "localisation", "suite", "host", "calc"})
        AddLiterals(call, folder, texts);
    return texts;
}

// The suite's words that the scan above does not see: the literals of its formatting helpers named Text, the
// words of the store's faults (put into words where the business objects translate them), and the acts that
// a refused right names.
std::set<std::string> SuiteWords() {
    std::set<std::string> texts;
    AddLiterals(std::regex(R"re(\bText\(\s*"((?:[^"\\]|\\.)*)")re"), "suite", texts);
    AddLiterals(std::regex(R"re(case StoreFault::\w+: return "((?:[^"\\]|\\.)*)")re"), "suite/objects", texts);
    for (const auto& right : kRights) texts.insert(std::string(right.act));
    return texts;
}

// True for a literal that holds a CJK character or punctuation (U+3000 to U+9FFF, and the full-width forms).
bool HoldsCjk(std::string_view literal) {
    for (size_t i = 0; i < literal.size(); ++i) {
        const auto lead = static_cast<unsigned char>(literal[i]);
        if (lead >= 0xE3 && lead <= 0xE9) return true;
        if (lead == 0xEF && i + 1 < literal.size() && static_cast<unsigned char>(literal[i + 1]) >= 0xBC) return true;
    }
    return false;
}

// The string literals of a source line before its comment, each with the code before it on the line.
std::vector<std::pair<std::string, std::string>> LiteralsOf(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> literals;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "//") == 0) break;
        // A character literal ('"' among them); a quote after a digit separates digits.
        if (line[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1])))) {
            for (++i; i < line.size() && line[i] != '\''; ++i)
                if (line[i] == '\\') ++i;
            continue;
        }
        if (line[i] != '"') continue;
        const size_t start = i;
        for (++i; i < line.size() && line[i] != '"'; ++i)
            if (line[i] == '\\') ++i;
        literals.emplace_back(line.substr(start + 1, i - start - 1), line.substr(0, start));
    }
    return literals;
}

// The Chinese literals below src/folder that no translation call takes, as "file:line: literal".
std::vector<std::string> UntranslatedCjk(const std::string& folder) {
    // Number format codes and the words of a typed date are the spreadsheet's syntax, not texts for a person.
    const std::set<std::string> syntax = {"number_format.cpp", "number_input.cpp", "number_formats.cpp"};
    const std::regex opened(std::string(kTranslationCall) + "$");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "src" / folder)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        if (syntax.contains(entry.path().filename().string())) continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            for (const auto& [literal, before] : LiteralsOf(line))
                if (HoldsCjk(literal) && !std::regex_search(before, opened))
                    found.push_back(fs::relative(entry.path(), TORVANE_SOURCE_DIR).string() + ":" +
                                    std::to_string(number) + ": " + literal);
        }
    }
    return found;
}

PoCatalogue Catalogue(const char* language) {
    return PoCatalogue::Load(fs::path(TORVANE_DATA_DIR) / "i18n" / (std::string("Pelt.") + language + ".po"));
}

TEST(CatalogueCompletenessTest, EveryTextOfTheComponentIsTranslated) {
    const auto texts = ComponentTexts();
    ASSERT_FALSE(texts.empty()) << "no call of LoadResString found: the scan is broken";
    for (const char* language : {"CHT", "EN"}) {
        const PoCatalogue catalogue = Catalogue(language);
        for (const auto& text : texts) EXPECT_NE(catalogue.Find(text), nullptr) << language << " lacks \"" << text << "\"";
    }
}

TEST(CatalogueCompletenessTest, TheSuitesOwnWordsAreTranslated) {
    const auto texts = SuiteWords();
    ASSERT_GT(texts.size(), 20u) << "few of the suite's words found: the scan is broken";
    for (const char* language : {"CHT", "EN"}) {
        const PoCatalogue catalogue = Catalogue(language);
        for (const auto& text : texts) EXPECT_NE(catalogue.Find(text), nullptr) << language << " lacks \"" << text << "\"";
    }
}

TEST(CatalogueCompletenessTest, TheWorkbookEngineAndItsControlsWordEveryChineseTextThroughATranslation) {
    const auto literals = LiteralsOf(R"(Raise(Text("名称：{0}", x), '"', "另"); // "注释")");
    ASSERT_EQ(literals.size(), 2u) << "the scan of a line is broken";
    const std::regex opened(std::string(kTranslationCall) + "$");
    EXPECT_TRUE(HoldsCjk(literals[0].first) && std::regex_search(literals[0].second, opened));
    EXPECT_TRUE(HoldsCjk(literals[1].first) && !std::regex_search(literals[1].second, opened));
    for (const char* folder :
         {"suite/sheet/model", "suite/sheet/formula", "suite/sheet/xlsx", "suite/sheet/stored", "suite/sheet_components",
          "suite/controls"})
        for (const auto& literal : UntranslatedCjk(folder)) ADD_FAILURE() << "not translated: " << literal;
}

TEST(CatalogueCompletenessTest, BothCataloguesTranslateTheSameTexts) {
    const PoCatalogue cht = Catalogue("CHT"), en = Catalogue("EN");
    for (const auto& [id, text] : cht.Entries()) EXPECT_NE(en.Find(id), nullptr) << "EN lacks \"" << id << "\"";
    for (const auto& [id, text] : en.Entries()) EXPECT_NE(cht.Find(id), nullptr) << "CHT lacks \"" << id << "\"";
}

}  // namespace
}  // namespace torvane::suite
