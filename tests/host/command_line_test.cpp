// The torvane command line: global options, where the store and the UI come from, arguments, usage errors, help.
#include <gtest/gtest.h>

#include "host/command_line.h"
#include "suite/calls/property_store.h"

namespace torvane::host {
namespace {

ParseOutcome Parse(std::vector<std::string> args, Environment environment = {}) {
    return ParseCommandLine(args, environment);
}

// Standard input at a terminal or not, and a display there or not.
Environment At(bool terminal, bool desktop = false) {
    Environment environment;
    environment.stdinIsTerminal = terminal;
    environment.desktopAvailable = desktop;
    return environment;
}

TEST(CommandLineTest, GlobalOptionsStandBeforeOrAfterTheCommand) {
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::string suite, workspace, language, trace;
        bool json;
    };
    const Case cases[] = {
        {{"fill"}, "fill", "./torvane-suite.db", "/home/a/.local/share/torvane/workspace", "", "", false},
        {{"--suite", "a.db", "--workspace", "w", "fill"}, "fill", "a.db", "w", "", "", false},
        {{"view", "--suite", "a.db", "--lang", "EN", "--json"}, "view", "a.db", "/home/a/.local/share/torvane/workspace", "EN", "", true},
        {{"--trace", "t.jsonl", "suite", "init", "--demo"}, "suite init", "./torvane-suite.db", "/home/a/.local/share/torvane/workspace", "", "t.jsonl", false},
        {{"demo", "--lang", "cht"}, "demo", "./torvane-suite.db", "/home/a/.local/share/torvane/workspace", "CHT", "", false},
    };
    Environment home;
    home.home = "/home/a";
    for (const auto& c : cases) {
        const auto outcome = Parse(c.args, home);
        ASSERT_TRUE(outcome.invocation) << c.args.front() << ": " << outcome.err;
        const Invocation& invocation = *outcome.invocation;
        EXPECT_EQ(invocation.command, c.command);
        EXPECT_EQ(invocation.options.suite, c.suite);
        EXPECT_EQ(invocation.options.workspace, c.workspace);
        EXPECT_EQ(invocation.options.language, c.language);
        EXPECT_EQ(invocation.options.trace, c.trace);
        EXPECT_EQ(invocation.options.json, c.json);
    }
}

TEST(CommandLineTest, TheStoreComesFromTheOptionThenTheEnvironmentThenTheDefault) {
    Environment fromEnvironment;
    fromEnvironment.suiteVariable = "/srv/suite.db";
    EXPECT_EQ(Parse({"fill"}, fromEnvironment).invocation->options.suite, "/srv/suite.db");
    EXPECT_TRUE(Parse({"fill"}, fromEnvironment).invocation->options.suiteGiven);
    EXPECT_EQ(Parse({"--suite", "b.db", "fill"}, fromEnvironment).invocation->options.suite, "b.db");
    EXPECT_FALSE(Parse({"fill"}).invocation->options.suiteGiven);
}

// The person's own workspace, the same from every folder; a data home that is no absolute path is ignored.
TEST(CommandLineTest, TheWorkspaceIsTheUsersOwnUnlessTheOptionOrTheEnvironmentNamesOne) {
    Environment environment;
    EXPECT_EQ(DefaultWorkspace(environment), "workspace");
    environment.home = "/home/a";
    EXPECT_EQ(DefaultWorkspace(environment), "/home/a/.local/share/torvane/workspace");
    environment.dataHome = "relative/data";
    EXPECT_EQ(DefaultWorkspace(environment), "/home/a/.local/share/torvane/workspace");
    environment.dataHome = "/data";
    EXPECT_EQ(DefaultWorkspace(environment), "/data/torvane/workspace");
    environment.workspaceVariable = "books";
    EXPECT_EQ(DefaultWorkspace(environment), "books");
    EXPECT_EQ(Parse({"list"}, environment).invocation->options.workspace, "books");
    EXPECT_EQ(Parse({"--workspace", "w", "list"}, environment).invocation->options.workspace, "w");
}

TEST(CommandLineTest, TheUiIsTheTerminalOnATerminalAndAScriptFromStandardInputOtherwise) {
    EXPECT_EQ(Parse({"fill"}, At(true)).invocation->options.ui.kind, UiKind::Tty);
    EXPECT_EQ(Parse({"fill"}, At(true, true)).invocation->options.ui.kind, UiKind::Qt);
    EXPECT_EQ(Parse({"fill"}, At(false, true)).invocation->options.ui.kind, UiKind::Script);
    const UiChoice piped = Parse({"fill"}, At(false)).invocation->options.ui;
    EXPECT_EQ(piped.kind, UiKind::Script);
    EXPECT_EQ(piped.scriptFile, "");
    const UiChoice file = Parse({"--ui", "script:actions.txt", "fill"}, At(true)).invocation->options.ui;
    EXPECT_EQ(file.kind, UiKind::Script);
    EXPECT_EQ(file.scriptFile, "actions.txt");
    EXPECT_EQ(Parse({"--ui", "qt", "fill"}).invocation->options.ui.kind, UiKind::Qt);
}

TEST(CommandLineTest, CommandsTakeTheirArguments) {
    auto args = [](std::vector<std::string> words) { return Parse(std::move(words)).invocation->args; };

    EXPECT_EQ(args({"login", "--user", "accountant"}).user, "accountant");
    EXPECT_EQ(args({"save", "book.xlsx"}).file, "book.xlsx");
    EXPECT_EQ(args({"set-cell", "book.xlsx", "Sheet1!B3", "=B4*2"}).words, (std::vector<std::string>{"Sheet1!B3", "=B4*2"}));
    EXPECT_EQ(args({"suite", "grant", "accountant", "8192", "view"}).words, (std::vector<std::string>{"8192", "view"}));

    const CommandArgs company = args({"suite", "add-company", "01", "华东分公司", "--parent", "00"});
    EXPECT_EQ(company.number, "01");
    EXPECT_EQ(company.name, "华东分公司");
    EXPECT_EQ(company.parent, "00");

    const CommandArgs currency = args({"suite", "add-currency", "2", "USD", "美元"});
    EXPECT_EQ(currency.id, 2);
    EXPECT_EQ(currency.number, "USD");

    const CommandArgs templ = args({"suite", "add-template", "M01", "资产负债表", "--cycle", "1", "--content", "m.xlsx"});
    EXPECT_EQ(templ.cycle, 1);
    EXPECT_EQ(templ.file, "m.xlsx");

    const CommandArgs item = args({"suite", "add-item", "01", "1001", "RMB", "--year", "2008", "--period", "5",
                                   "--amount", "12.5", "--year-begin-accu", "3"});
    EXPECT_EQ(item.year, 2008);
    EXPECT_EQ(item.period, 5);
    EXPECT_EQ(item.amount, 12.5);
    EXPECT_EQ(item.yearBeginAccu, 3.0);
    EXPECT_FALSE(item.accu);

    const CommandArgs relation = args({"suite", "add-relation", "R1", "Q01", "利润表!B7", "=", "M01", "B6"});
    EXPECT_EQ(relation.leftCell, "利润表!B7");
    EXPECT_EQ(relation.op, "=");
    EXPECT_EQ(relation.rightCell, "B6");
}

TEST(CommandLineTest, WrongUsageExitsWithTwoAndSaysWhatIsWrong) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"save"},
        {"login"},
        {"--lang", "FR", "fill"},
        {"--ui", "window", "fill"},
        {"suite"},
        {"suite", "add-template", "M01", "name", "--cycle", "one", "--content", "m.xlsx"},
        {"suite", "add-user", "bob", "--company", "01", "--password", "secret"},
        {"set-cell", "book.xlsx", "B3"},
    };
    for (const auto& words : cases) {
        const auto outcome = Parse(words);
        EXPECT_FALSE(outcome.invocation) << (words.empty() ? "" : words.back());
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_FALSE(outcome.err.empty());
    }
}

// A word that names no command is told as such, with the nearest command when one is near enough; a global
// option and its value before it are passed over.
TEST(CommandLineTest, AnUnknownCommandIsNamedWithTheNearestOne) {
    suite::PublishProcessProperty(suite::kLanguageProperty, "EN");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"fil"}, "unknown command \"fil\"; did you mean \"fill\"?"},
        {{"--suite", "fill", "--json", "vew"}, "unknown command \"vew\"; did you mean \"view\"?"},
        {{"--lang=EN", "hand-on"}, "unknown command \"hand-on\"; did you mean \"hand-in\"?"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"suite", "--lang", "EN", "lala"}, "unknown suite command \"lala\""},
        {{"suite", "add-curency"}, "unknown suite command \"add-curency\"; did you mean \"add-currency\"?"},
        // An option neither the command nor a command above it takes, before it could be taken for a command.
        {{"--verison"}, "unknown option \"--verison\"; did you mean \"--version\"?"},
        {{"--lnag", "EN", "periods"}, "unknown option \"--lnag\"; did you mean \"--lang\"?"},
        {{"suite", "add-user", "bob", "--compnay", "01"}, "unknown option \"--compnay\"; did you mean \"--company\"?"},
        {{"fill", "--nonsense"}, "unknown option \"--nonsense\""},
        {{"help", "fil"}, "no help on \"fil\"; did you mean \"fill\"?"},
        {{"help", "suite", "grnt"}, "no help on \"grnt\"; did you mean \"grant\"?"},
    };
    for (const auto& c : cases) {
        const auto outcome = Parse(c.args);
        EXPECT_FALSE(outcome.invocation);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.err);
    }
    EXPECT_TRUE(Parse({"--json", "fil"}).json);
    EXPECT_TRUE(Parse({"--exit-code", "audit"}).invocation->options.exitCode);
    EXPECT_FALSE(Parse({"audit"}).invocation->options.exitCode);
}

TEST(CommandLineTest, HelpIsThereOnEveryLevel) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--help"}, {"fill", "--help"}, {"suite", "--help"}, {"suite", "add-item", "--help"}}) {
        const auto outcome = Parse(words);
        EXPECT_FALSE(outcome.invocation);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_NE(outcome.out.find("Usage"), std::string::npos) << words.front();
    }
    EXPECT_NE(Parse({"suite", "add-item", "--help"}).out.find("--year-begin-accu"), std::string::npos);

    // Every command shows an example and the global options; help gives the action language.
    const std::string close = Parse({"close", "--help"}).out;
    EXPECT_NE(close.find("Example:\n  torvane close"), std::string::npos) << close;
    EXPECT_NE(close.find("--workspace DIR"), std::string::npos) << close;
    EXPECT_NE(Parse({"help", "actions"}).out.find("tick CODE"), std::string::npos);
    EXPECT_EQ(Parse({"help", "suite", "grant"}).out, Parse({"suite", "grant", "--help"}).out);
    EXPECT_EQ(Parse({"help", "nothing"}).exitCode, 2);
    for (const char* asked : {"--version", "-V", "version"}) {
        const auto version = Parse({asked});
        EXPECT_EQ(version.exitCode, 0) << asked;
        EXPECT_TRUE(version.out.starts_with("torvane ")) << asked << ": " << version.out;
    }
    // A negative number is a value, not an option.
    EXPECT_TRUE(Parse({"suite", "add-item", "01", "1001", "RMB", "--year", "-100", "--period", "-100", "--day",
                       "2008-05-07", "--amount", "-5"})
                    .invocation);
}

}  // namespace
}  // namespace torvane::host
