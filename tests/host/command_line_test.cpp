// The torvane command line: global options, where the store and the UI come from, arguments, usage errors, help.
#include <gtest/gtest.h>

#include "host/command_line.h"

namespace torvane::host {
namespace {

ParseOutcome Parse(std::vector<std::string> args, Environment environment = {}) {
    return ParseCommandLine(args, environment);
}

TEST(CommandLineTest, GlobalOptionsStandBeforeOrAfterTheCommand) {
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::string suite, workspace, language, trace;
        bool json;
    };
    const Case cases[] = {
        {{"fill"}, "fill", "./torvane-suite.db", "workspace", "", "", false},
        {{"--suite", "a.db", "--workspace", "w", "fill"}, "fill", "a.db", "w", "", "", false},
        {{"view", "--suite", "a.db", "--lang", "EN", "--json"}, "view", "a.db", "workspace", "EN", "", true},
        {{"--trace", "t.jsonl", "suite", "init", "--demo"}, "suite init", "./torvane-suite.db", "workspace", "", "t.jsonl", false},
        {{"demo", "--lang", "CHT"}, "demo", "./torvane-suite.db", "workspace", "CHT", "", false},
    };
    for (const auto& c : cases) {
        const auto outcome = Parse(c.args);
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
    const Environment fromEnvironment{std::string("/srv/suite.db"), false};
    EXPECT_EQ(Parse({"fill"}, fromEnvironment).invocation->options.suite, "/srv/suite.db");
    EXPECT_TRUE(Parse({"fill"}, fromEnvironment).invocation->options.suiteGiven);
    EXPECT_EQ(Parse({"--suite", "b.db", "fill"}, fromEnvironment).invocation->options.suite, "b.db");
    EXPECT_FALSE(Parse({"fill"}).invocation->options.suiteGiven);
}

TEST(CommandLineTest, TheUiIsTheTerminalOnATerminalAndAScriptFromStandardInputOtherwise) {
    EXPECT_EQ(Parse({"fill"}, {std::nullopt, true}).invocation->options.ui.kind, UiKind::Tty);
    EXPECT_EQ(Parse({"fill"}, {std::nullopt, true, true}).invocation->options.ui.kind, UiKind::Qt);
    EXPECT_EQ(Parse({"fill"}, {std::nullopt, false, true}).invocation->options.ui.kind, UiKind::Script);
    const UiChoice piped = Parse({"fill"}, {std::nullopt, false}).invocation->options.ui;
    EXPECT_EQ(piped.kind, UiKind::Script);
    EXPECT_EQ(piped.scriptFile, "");
    const UiChoice file = Parse({"--ui", "script:actions.txt", "fill"}, {std::nullopt, true}).invocation->options.ui;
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

TEST(CommandLineTest, HelpIsThereOnEveryLevel) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--help"}, {"fill", "--help"}, {"suite", "--help"}, {"suite", "add-item", "--help"}}) {
        const auto outcome = Parse(words);
        EXPECT_FALSE(outcome.invocation);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_NE(outcome.out.find("Usage"), std::string::npos) << words.front();
    }
    EXPECT_NE(Parse({"suite", "add-item", "--help"}).out.find("--year-begin-accu"), std::string::npos);
}

}  // namespace
}  // namespace torvane::host
