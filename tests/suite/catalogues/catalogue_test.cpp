// The gettext catalogues: the reader, a broken catalogue's line, and that both translate every text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation/com_error.h"
#include "platform/automation/text.h"
#include "suite/catalogues/po_catalogue.h"
#include "suite/catalogues/source_literals.h"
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

// What becomes of a string literal of the sources, by the code around it.
enum class Fate {
    kNone,        // nothing that this scan knows: a Chinese text here bypasses the catalogues
    kTranslated,  // a built-in text that a translation takes, now or where it is shown
    kSuiteWord,   // one of the suite's words that its tables hold and its callers translate
    kFixed,       // the same in every language: the component's fixed texts, data, a spreadsheet's syntax
};

// The calls that put a built-in text into the person's language, and the places of their arguments that
// are such a text: the component's LoadResString, the suite's and the host's SuiteText, HostText and Text, the
// lower layers' TranslatedText, and a recalculation's limit, which the suite words from its built-in pattern.
// The administration refuses through RefuseChange(number, "text", ...), a relation through
// refuseRelation("text"). The others hand their text argument to one of those: the exchange's Summarise (what
// was taken, nothing waiting, all refused), a broken key file's reason, a refused package's reason, and the
// kind of control that a script action names.
const std::map<std::string, std::set<int>, std::less<>>& TranslatingCalls() {
    static const std::map<std::string, std::set<int>, std::less<>> calls = {
        {"LoadResString", {0}},  {"SuiteText", {0}},      {"HostText", {0}},
        {"Text", {0}},           {"TranslatedText", {0}}, {"CalculationLimitError", {0}},
        {"refuseRelation", {0}}, {"RefuseChange", {1}},   {"Summarise", {1, 2, 3}},
        {"BrokenKeyFile", {1}},  {"RefusePackage", {0}},  {"Named", {2}},
    };
    return calls;
}

bool OneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

// The rules, each with why it holds. A rule names a call, a table or a function, never a file, so that a new
// literal anywhere falls to the same rules.
Fate FateOf(const SourceLiteral& literal) {
    const bool argument = literal.directArgument && literal.whole;
    if (const auto call = TranslatingCalls().find(literal.callee);
        argument && call != TranslatingCalls().end() && call->second.contains(literal.argument))
        return Fate::kTranslated;
    // Captions and help that are translated where they are shown: a dialog's caption (LoadCaptions, and the
    // report list's caption by mode at activation), the design captions of its labels and buttons (LoadCaptions
    // again), and the window title and help of the Qt backend (its Translated).
    if (literal.whole && OneOf(literal.assigned, {"kFormCaption", "kTitle", "kGeneralHelp"}) && literal.element < 0)
        return Fate::kTranslated;
    if (literal.function == "DesignCaptions" && literal.element == 1) return Fate::kTranslated;
    if (literal.table == "kModes" && literal.assigned == "caption") return Fate::kTranslated;
    if (literal.function == "HelpTexts" && literal.table == "texts" && literal.element == 1) return Fate::kTranslated;
    // The words of the store's faults, translated when the error is (TranslatedError), of the run time's
    // errors, translated when one is shown (ShownDescription), and the act that a refused right names.
    if (OneOf(literal.function, {"StoreFaultText", "PersonsDescription"}) && literal.whole && literal.callee.empty())
        return Fate::kSuiteWord;
    if (literal.tableType == "Right" && literal.element == 2) return Fate::kSuiteWord;

    // The component's fixed texts: the dialogs' tooltips are not translated, "宋体" is the font the forms are
    // designed in (a name, as in a workbook's header code), and the component's translation puts "項目" for
    // "專案" in what the Traditional Chinese catalogue gives.
    if (literal.callee == "SetToolTipText" && argument) return Fate::kFixed;
    if (literal.text == "宋体") return Fate::kFixed;
    if (literal.function == "Translate" && OneOf(literal.text, {"專案", "項目"})) return Fate::kFixed;
    // Data, which is shown as it is stored, in every language: a cell's value, the companies and currencies
    // that a store is given, a relation's record, and the demo suite's templates (their rows and rules) and the
    // header, footer and author of their workbooks. The help's examples and the commands that the host
    // suggests next are command lines, whose Chinese words are names that a person types.
    if (literal.callee == "Variant" && argument && literal.argument == 0 && literal.outerCallee == "SetValue" &&
        literal.outerArgument == 1)
        return Fate::kFixed;
    if (OneOf(literal.callee, {"AddCompany", "AddCurrency"}) && argument && literal.argument == 2) return Fate::kFixed;
    if (literal.callee == "AddRelation" && literal.argument == 1 && !literal.directArgument) return Fate::kFixed;
    if (literal.function == "Designs" && literal.table == "designs") return Fate::kFixed;
    if (OneOf(literal.assigned, {"oddHeader", "oddFooter", "creator"})) return Fate::kFixed;
    if (literal.table == "kExamples") return Fate::kFixed;
    if (literal.callee == "Next" && literal.argument == 1 && !literal.directArgument) return Fate::kFixed;
    // A spreadsheet's syntax, the same in every language: the Chinese words of the built-in number format codes
    // and those that a format code's reading or a typed amount or date looks for.
    if (literal.table == "kLocal") return Fate::kFixed;
    if (OneOf(literal.function, {"ParseSection", "TakeCurrency", "TakeDate"}) &&
        OneOf(literal.callee, {"", "if", "for", "TakePrefix", "starts_with", "string_view", "push_back"}))
        return Fate::kFixed;
    return Fate::kNone;
}

// True for a literal that holds a CJK character or punctuation (U+3000 to U+9FFF, and the full-width forms
// U+FF00 to U+FFEF, but not the replacement character U+FFFD).
bool HoldsCjk(std::string_view literal) {
    for (size_t i = 0; i < literal.size(); ++i) {
        const auto lead = static_cast<unsigned char>(literal[i]);
        if (lead >= 0xE3 && lead <= 0xE9) return true;
        if (lead != 0xEF || i + 2 >= literal.size()) continue;
        const auto second = static_cast<unsigned char>(literal[i + 1]),
                   third = static_cast<unsigned char>(literal[i + 2]);
        if ((second >= 0xBC && second <= 0xBE) || (second == 0xBF && third < 0xB0)) return true;
    }
    return false;
}

struct FileLiteral {
    std::string where;  // file:line
    SourceLiteral literal;
    Fate fate;
};

// The literals of a source with their fates. A literal that a function looks for in a text is a piece of a
// pattern that the same function translates (the frame of the workbook engine's refusal that the template
// import recognises): it is fixed with the pattern.
std::vector<FileLiteral> FatesOf(const std::string& where, std::string_view source) {
    std::vector<FileLiteral> literals;
    for (SourceLiteral& literal : LiteralsOfSource(source)) {
        const Fate fate = FateOf(literal);
        literals.push_back({where + ":" + std::to_string(literal.line), std::move(literal), fate});
    }
    for (FileLiteral& piece : literals) {
        if (piece.fate != Fate::kNone || piece.literal.text.empty()) continue;
        for (const FileLiteral& pattern : literals)
            if (pattern.fate == Fate::kTranslated && pattern.literal.function == piece.literal.function &&
                !piece.literal.function.empty() &&
                (pattern.literal.text.starts_with(piece.literal.text) ||
                 pattern.literal.text.ends_with(piece.literal.text)))
                piece.fate = Fate::kFixed;
    }
    return literals;
}

// Every literal of the sources below src/, with its fate.
const std::vector<FileLiteral>& SourceLiterals() {
    static const std::vector<FileLiteral> literals = [] {
        std::vector<FileLiteral> all;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "src")) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream source;
            source << in.rdbuf();
            for (FileLiteral& literal : FatesOf(fs::relative(entry.path(), TORVANE_SOURCE_DIR).string(), source.str()))
                all.push_back(std::move(literal));
        }
        return all;
    }();
    return literals;
}

// The texts of the literals of a fate, without their surrounding blanks.
std::set<std::string> TextsOf(Fate fate) {
    std::set<std::string> texts;
    for (const auto& [where, literal, taken] : SourceLiterals())
        if (const std::string text = Trim(literal.text); taken == fate && !text.empty()) texts.insert(text);
    return texts;
}

// Every text that the component hands to LoadResString, the suite and the host to SuiteText, HostText or
// Text, and the lower layers to TranslatedText, directly or through the calls and tables that translate later.
std::set<std::string> ComponentTexts() { return TextsOf(Fate::kTranslated); }

// The suite's words that its tables hold: the store's faults, the run time's errors, and the acts that a
// refused right names.
std::set<std::string> SuiteWords() {
    std::set<std::string> texts = TextsOf(Fate::kSuiteWord);
    for (const auto& right : kRights) texts.insert(std::string(right.act));
    return texts;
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

// Runs the rules on a piece of source and gives the fate of each literal that holds Chinese text.
std::vector<std::pair<std::string, Fate>> ChineseFates(std::string_view source) {
    std::vector<std::pair<std::string, Fate>> fates;
    for (const auto& [where, literal, fate] : FatesOf("piece", source))
        if (HoldsCjk(literal.text)) fates.emplace_back(literal.text, fate);
    return fates;
}

TEST(CatalogueCompletenessTest, TheScanTellsATranslatedTextFromOneThatBypassesTheCatalogues) {
    using F = Fate;
    const std::pair<const char*, std::vector<std::pair<std::string, Fate>>> cases[] = {
        {R"(Raise(Text("名称：{0}", x), '"', "另"); // "注释")", {{"名称：{0}", F::kTranslated}, {"另", F::kNone}}},
        {"throw Error(SuiteText(\n    \"一\"\n    \"二\", x));", {{"一二", F::kTranslated}}},
        {R"(x = SuiteText(a ? "甲" : b > 0 ? "乙" : "丙");)",
         {{"甲", F::kTranslated}, {"乙", F::kTranslated}, {"丙", F::kTranslated}}},
        {R"(x = SuiteText("甲" + name); y = HostText(name + "乙"); z = HostText(fmt::format("丙{}", a));)",
         {{"甲", F::kNone}, {"乙", F::kNone}, {"丙{}", F::kNone}}},
        {R"(RefuseChange(kBad, "甲", x); RefuseChange("乙"); Summarise(o, "丙", "丁", "戊"); Summarise("己");)",
         {{"甲", F::kTranslated}, {"乙", F::kNone}, {"丙", F::kTranslated}, {"丁", F::kTranslated}, {"戊", F::kTranslated},
          {"己", F::kNone}}},
        {R"(/* "注释" */ const char* k = "甲"; Show({"乙"}); auto r = R"x(丙)x";)",
         {{"甲", F::kNone}, {"乙", F::kNone}, {"丙", F::kNone}}},
        {R"(std::vector<DesignCaption> DesignCaptions(Form& form) { return {{&form.a, "甲"}, {&form.b, "乙"}}; }
            void Other() { Show({&form.a, "丙"}); })",
         {{"甲", F::kTranslated}, {"乙", F::kTranslated}, {"丙", F::kNone}}},
        {R"(std::string_view StoreFaultText(StoreFault f) { switch (f) { case StoreFault::kA: return "甲"; } }
            std::string_view Other(int f) { switch (f) { case 1: return "乙"; } })",
         {{"甲", F::kSuiteWord}, {"乙", F::kNone}}},
        {R"(inline constexpr Right kA{"a", 1, "甲"}; inline constexpr Other kB{"b", 1, "乙"};)",
         {{"甲", F::kSuiteWord}, {"乙", F::kNone}}},
        {R"(constexpr Example kExamples[] = {{"a", "甲"}, {"b", [] { Show("乙"); }}};)",
         {{"甲", F::kFixed}, {"乙", F::kNone}}},
        {R"(box.SetToolTipText("甲"); box.SetCaption("乙"); s.SetValue("A1", Variant("丙")); return Variant("丁");)",
         {{"甲", F::kFixed}, {"乙", F::kNone}, {"丙", F::kFixed}, {"丁", F::kNone}}},
        {R"(std::string F(const std::string& d) { if (d.starts_with("甲（")) return SuiteText("甲（{0}）。"); return "乙"; })",
         {{"甲（", F::kFixed}, {"甲（{0}）。", F::kTranslated}, {"乙", F::kNone}}},
    };
    for (const auto& [source, fates] : cases) EXPECT_EQ(ChineseFates(source), fates) << source;
}

TEST(CatalogueCompletenessTest, EveryChineseTextOfTheSourcesGoesThroughATranslationOrIsFixed) {
    ASSERT_GT(SourceLiterals().size(), 1000u) << "few literals found: the scan is broken";
    for (const auto& [where, literal, fate] : SourceLiterals())
        if (fate == Fate::kNone && HoldsCjk(literal.text))
            ADD_FAILURE() << "not translated: " << where << ": " << literal.text;
}

TEST(CatalogueCompletenessTest, BothCataloguesTranslateTheSameTexts) {
    const PoCatalogue cht = Catalogue("CHT"), en = Catalogue("EN");
    for (const auto& [id, text] : cht.Entries()) EXPECT_NE(en.Find(id), nullptr) << "EN lacks \"" << id << "\"";
    for (const auto& [id, text] : en.Entries()) EXPECT_NE(cht.Find(id), nullptr) << "CHT lacks \"" << id << "\"";
}

}  // namespace
}  // namespace torvane::suite
