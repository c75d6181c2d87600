#include "host/command_line.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "host/help_texts.h"
#include "host/host_text.h"
#include "platform/automation/nearest_word.h"

#ifndef TORVANE_VERSION
#define TORVANE_VERSION "0"
#endif

namespace torvane::host {
namespace {

constexpr const char* kDefaultSuite = "./torvane-suite.db";

const std::vector<std::string> kLanguages = {"CHS", "CHT", "EN"};

// Commands that call one method of CsRpt and take no argument of their own.
struct MethodCommand {
    const char* name;
    const char* help;
};
constexpr MethodCommand kMethodCommands[] = {
    {"fill", "fill a period's report (CsFillData) and open it in the workspace"},
    {"view", "view a stored period's report (ViewCsRpt) and open it in the workspace"},
    {"modify-template", "open a template to modify it (CsRevFormula)"},
    {"delete-templates", "delete templates, with or without their stored data (DelModult)"},
    {"delete-data", "delete a period's stored report data (CsDelRpt)"},
    {"audit", "in-table audit of stored reports (RptCsInAudit)"},
    {"check", "pre-submission check: audit and relations (RptCsCheckAll)"},
    {"outside-audit", "check the relations between stored reports (RptCsOutAudit)"},
    {"hand-in", "hand the stored reports up to the parent company (CsHandinData)"},
    {"receive", "receive the templates and the decisions that the parent company sent (CsRevModule)"},
};

CLI::App* Subcommand(CLI::App& parent, const std::string& name, const std::string& help) {
    return parent.add_subcommand(name, help);
}

void AddFile(CLI::App* command, CommandArgs& args, const std::string& help) {
    command->add_option("FILE", args.file, help)->required();
}

void DefineSuiteCommands(CLI::App& app, CommandArgs& args) {
    CLI::App* suite = Subcommand(app, "suite", "administer the store (works on the store file or database directly)");
    suite->require_subcommand(1);

    Subcommand(*suite, "init", "create the store")->add_flag("--demo", args.demo, "seed it with the demo data");
    Subcommand(*suite, "migrate", "bring the store's schema up to this program's version");
    CLI::App* copy = Subcommand(*suite, "copy", "copy a whole store into an empty one (a file or a server database)");
    copy->add_option("FROM", args.from, "the store to copy")->required();
    copy->add_option("TO", args.to, "the empty target: a new file, or a server location")->required();

    CLI::App* company = Subcommand(*suite, "add-company", "add a company");
    company->add_option("NUM", args.number, "company number")->required();
    company->add_option("NAME", args.name, "company name")->required();
    company->add_option("--parent", args.parent, "number of the parent company");
    company->add_flag("--new-key-file", args.newKeyFile, "start a new key file where the store's one is missing");

    CLI::App* user = Subcommand(*suite, "add-user", "add a user; the password is read from standard input");
    user->add_option("NAME", args.user, "user name")->required();
    user->add_option("--company", args.company, "number of the user's company")->required();
    user->add_option("--lang", args.language, "the user's language")
        ->transform(CLI::IsMember(kLanguages, CLI::ignore_case));

    CLI::App* password = Subcommand(*suite, "set-password",
                                    "set a user's password (on a server also its login role's); read from standard input");
    password->add_option("NAME", args.user, "user name")->required();

    CLI::App* grant = Subcommand(*suite, "grant", "grant rights to a user");
    grant->add_option("NAME", args.user, "user name")->required();
    grant->add_option("CODE", args.words, "right codes (numbers or names such as fill-data), or all")->required();

    CLI::App* currency = Subcommand(*suite, "add-currency", "add a currency");
    currency->add_option("ID", args.id, "currency id")->required();
    currency->add_option("NUMBER", args.number, "currency number, such as RMB")->required();
    currency->add_option("NAME", args.name, "currency name")->required();

    CLI::App* templ = Subcommand(*suite, "add-template", "add a template (or update the one of that number)");
    templ->add_option("NUM", args.number, "template number")->required();
    templ->add_option("NAME", args.name, "template name")->required();
    templ->add_option("--cycle", args.cycle, "0 daily, 1 monthly, 3 quarterly, 6 half-yearly, 12 yearly")->required();
    templ->add_option("--content", args.file, "the template workbook (.xlsx)")->required();
    templ->add_option("--company", args.companies, "a company whose catalogue takes it (default: every company)");

    CLI::App* profile = Subcommand(*suite, "set-profile", "set a profile value (ModelCanBeUpdate, BaseCurrencyID, ...)");
    profile->add_option("KEY", args.key, "profile key")->required();
    profile->add_option("VALUE", args.value, "value")->required();
    profile->add_option("--company", args.company, "the company (default: every company)");

    CLI::App* item = Subcommand(*suite, "add-item", "set the amounts of a consolidation item for a period or day");
    item->add_option("COMPANY", args.company, "company number")->required();
    item->add_option("ITEM", args.item, "item number")->required();
    item->add_option("CURRENCY", args.currency, "currency number")->required();
    item->add_option("--year", args.year, "year");
    item->add_option("--period", args.period, "period");
    item->add_option("--day", args.day, "day (yyyy-mm-dd) of daily item data");
    item->add_option("--amount", args.amount, "amount");
    item->add_option("--accu", args.accu, "accumulated amount");
    item->add_option("--year-begin", args.yearBegin, "year-begin amount");
    item->add_option("--year-begin-accu", args.yearBeginAccu, "year-begin accumulated amount");

    CLI::App* relation = Subcommand(*suite, "add-relation", "add a relation between cells of two templates");
    relation->add_option("NAME", args.name, "relation name")->required();
    relation->add_option("LEFT-TEMPLATE", args.leftTemplate, "template number")->required();
    relation->add_option("LEFT-CELL", args.leftCell, "cell, such as B3 or Sheet1!B3")->required();
    relation->add_option("OP", args.op, "=, <>, <, >, <= or >=")->required();
    relation->add_option("RIGHT-TEMPLATE", args.rightTemplate, "template number")->required();
    relation->add_option("RIGHT-CELL", args.rightCell, "cell")->required();
    relation->add_option("--number", args.relationNumber, "relation number (default: the name)");
    relation->add_option("--tolerance", args.tolerance, "allowed difference")->check(CLI::NonNegativeNumber);

    CLI::App* publish = Subcommand(*suite, "publish-templates", "send templates to a member company (parent's side)");
    publish->add_option("--to", args.company, "the member company")->required();
    publish->add_option("--from", args.parent, "the sending company (default: the member's parent)");
    publish->add_option("--template", args.words, "a template number (default: every template)");
    publish->add_option("--dir", args.directory,
                        "where the package goes (default: outbox/templates, or inbox/templates for a member of this store)");

    CLI::App* import = Subcommand(*suite, "import-data", "import a data package of a member company (parent's side)");
    import->add_option("PACKAGE", args.file, "the data package (.tvpkg)")->required();

    CLI::App* exportKey = Subcommand(*suite, "export-key", "write a company's public keys for its partner to trust");
    exportKey->add_option("FILE", args.file, "the public key file to write")->required();
    exportKey->add_option("--company", args.company, "the company (default: the company of the store's users)");

    CLI::App* trust = Subcommand(*suite, "trust", "pin the public keys of a partner company (its parent or a member)");
    trust->add_option("COMPANY", args.company, "the partner company")->required();
    trust->add_option("FILE", args.file, "the public key file that the partner exported")->required();

    CLI::App* rotate = Subcommand(*suite, "rotate-key", "give a company a new key pair; the old ones still open what came");
    rotate->add_option("--company", args.company, "the company (default: the company of the store's users)");
    rotate->add_flag("--new-key-file", args.newKeyFile,
                     "start a new key file where the store's one is missing (every partner must trust the new key)");

    CLI::App* setting = Subcommand(*suite, "set-setting", "change a setting of the store");
    setting->add_option("KEY", args.key, "InboxDirectory, OutboxDirectory, SessionLifetimeMinutes, BusyTimeoutMs or KeyFile")
        ->required();
    setting->add_option("VALUE", args.value, "value")->required();

    CLI::App* list = Subcommand(*suite, "list", "show what the store holds");
    list->add_option("WHAT", args.key, "companies, users, currencies or templates")
        ->required()
        ->check(CLI::IsMember({"companies", "users", "currencies", "templates"}));
}

// A report named by its company, template, period and currency.
void AddReportOptions(CLI::App* command, CommandArgs& args) {
    command->add_option("--company", args.company, "the company whose report it is (default: the session's own)");
    command->add_option("--template", args.templateNumber, "the template number, such as M01")->required();
    command->add_option("--period", args.periodLabel, "2024-05, 2024-Q2, 2024-H1, 2024, or a day 2024-05-17")->required();
    command->add_option("--currency", args.currency, "the currency number (default: the report's one currency)");
}

void DefineParentCommands(CLI::App& app, CommandArgs& args) {
    CLI::App* status = Subcommand(app, "status", "where the submissions of a period stand: companies by templates");
    status->add_option("--period", args.periodLabel, "2024-05, 2024-Q2, 2024-H1, 2024 or a day (default: this month)");
    status->add_option("--template", args.templates, "a template number (default: those that fall due with the period)");
    status->add_option("--html", args.html, "also write the status as one HTML page to FILE");
    CLI::App* review = Subcommand(app, "review", "open a received report read-only in the workspace (a parent's review)");
    AddReportOptions(review, args);
    review->add_option("--revision", args.revision, "the revision (default: the last received)");
    AddReportOptions(Subcommand(app, "accept", "accept a received report, which locks its period"), args);
    CLI::App* give = Subcommand(app, "return", "send a received report back to its company with a reason");
    AddReportOptions(give, args);
    give->add_option("--reason", args.reason, "why it goes back")->required();
    AddReportOptions(Subcommand(app, "reopen", "reopen an accepted period, so that its company can change it again"), args);
    CLI::App* diff = Subcommand(app, "diff", "the cells that changed: between two received revisions, or FILE and its last hand-in");
    diff->add_option("FILE", args.file, "a workbook of the workspace, compared with its last hand-in");
    diff->add_option("--company", args.company, "the company whose report it is (default: the session's own)");
    diff->add_option("--template", args.templateNumber, "the template number");
    diff->add_option("--period", args.periodLabel, "the period");
    diff->add_option("--currency", args.currency, "the currency number");
    diff->add_option("--from", args.fromRevision, "the earlier revision (default: the one before --to)");
    diff->add_option("--to", args.toRevision, "the later revision (default: the last received)");
}

void DefineCommands(CLI::App& app, CommandArgs& args) {
    CLI::App* login = Subcommand(app, "login", "log in; the password is read from the terminal or standard input");
    login->add_option("--user", args.user, "user name")->required();
    Subcommand(app, "logout", "end the session");

    for (const auto& method : kMethodCommands) Subcommand(app, method.name, method.help);
    CLI::App* handIn = app.get_subcommand("hand-in");
    handIn->add_flag("--all", args.all, "every stored report, not only those saved since their last hand-in");
    handIn->add_flag("--force", args.force, "also reports whose in-table audit did not pass since their last save");
    DefineParentCommands(app, args);
    AddFile(Subcommand(app, "save", "store an opened template (SaveRptSample) or report (SaveRptData)"), args,
            "a workbook of the workspace");
    AddFile(Subcommand(app, "ref-f", "evaluate the CS_REF_F cells of a workbook (Cs_REF_F)"), args,
            "a workbook of the workspace");
    AddFile(Subcommand(app, "item", "evaluate the ITEM cells of a workbook (CalcItemFormula)"), args,
            "a workbook of the workspace");

    Subcommand(app, "list", "show the workbooks open in the workspace");
    CLI::App* close = Subcommand(app, "close", "take a workbook out of the workspace; refused while it has unsaved changes");
    AddFile(close, args, "a workbook of the workspace");
    close->add_flag("--discard", args.discard, "close it all the same: its unsaved changes are lost");
    CLI::App* setCell = Subcommand(app, "set-cell", "enter a value or formula into a cell of an opened workbook");
    AddFile(setCell, args, "a workbook of the workspace");
    setCell->add_option("CELL", args.words, "B3 or Sheet1!B3, then the value (a leading = makes a formula)")
        ->required()
        ->expected(2);

    AddFile(Subcommand(app, "recalc", "recalculate every formula of a workbook and report the cells that give errors or are circular"),
            args, "a workbook of the workspace");
    Subcommand(app, "periods", "show the periods that the session's company has stored, by template and currency");
    CLI::App* show = Subcommand(app, "show", "show the cells of a workbook: value, formula and format");
    AddFile(show, args, "a workbook of the workspace");
    show->add_option("RANGE", args.value, "the cells to show: B3, A1:C9, Sheet1!A1:C9 or a sheet's name (default: every cell)");
    CLI::App* exportCsv = Subcommand(app, "export", "write every sheet of a workbook as a CSV file (UTF-8)");
    AddFile(exportCsv, args, "a workbook of the workspace");
    exportCsv->add_option("--csv", args.directory, "the folder that gets one SHEET.csv a sheet")->required();

    DefineSuiteCommands(app, args);
    Subcommand(app, "demo", "run the road of a typical request on a demo suite in a temporary folder");
    Subcommand(app, "help", "help on a topic: actions (the action language of the dialogs) or a command")
        ->add_option("TOPIC", args.words, "actions, or a command such as fill or suite add-company");
    Subcommand(app, "version", "the version of torvane");
}

std::vector<CLI::App*> Commands(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

std::vector<std::string> CommandNames(CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : Commands(app)) names.push_back(command->get_name());
    return names;
}

CLI::App* FindCommand(CLI::App& app, const std::string& name) {
    for (CLI::App* command : Commands(app))
        if (command->get_name() == name) return command;
    return nullptr;
}

// The global options that take a value, which the search for the command word skips with their values.
bool TakesValue(const CLI::App& app, const std::string& word) {
    if (!word.starts_with("--") || word.find('=') != std::string::npos) return false;
    const CLI::Option* option = app.get_option_no_throw(word);
    return option && option->get_expected_max() > 0;
}

// The first word at or after start that is no option (or an option's value) of the app; args.size() when none.
size_t CommandWord(const CLI::App& app, const std::vector<std::string>& args, size_t start) {
    for (size_t i = start; i < args.size(); ++i) {
        if (!args[i].starts_with("-")) return i;
        if (TakesValue(app, args[i])) ++i;
    }
    return args.size();
}

// A command word that names no command: "unknown command" with the nearest one, before CLI11 would take
// it for a stray argument and ask for a subcommand.
std::optional<std::string> UnknownCommand(CLI::App& app, const std::vector<std::string>& args) {
    const size_t at = CommandWord(app, args, 0);
    if (at == args.size()) return std::nullopt;
    auto known = [](CLI::App& parent, const std::string& word) { return FindCommand(parent, word) != nullptr; };
    auto unknown = [](bool suiteCommand, const std::string& word, const std::vector<std::string>& names,
                      const std::string& listed) {
        const std::string nearest = NearestWord(word, names);
        std::string text;
        if (suiteCommand)
            text = nearest.empty() ? HostText("未知的 suite 命令“{0}”", word)
                                   : HostText("未知的 suite 命令“{0}”；您是不是要用“{1}”？", word, nearest);
        else
            text = nearest.empty() ? HostText("未知的命令“{0}”", word)
                                   : HostText("未知的命令“{0}”；您是不是要用“{1}”？", word, nearest);
        return text + "\n" + HostText("运行 {0} --help 查看所有命令。", listed) + "\n";
    };
    if (!known(app, args[at])) return unknown(false, args[at], CommandNames(app), "torvane");
    if (args[at] != "suite") return std::nullopt;
    CLI::App& suite = *FindCommand(app, "suite");
    const size_t sub = CommandWord(app, args, at + 1);
    if (sub == args.size() || known(suite, args[sub])) return std::nullopt;
    return unknown(true, args[sub], CommandNames(suite), "torvane suite");
}

// A word that looks like an option but is a value: a negative number such as -100.
bool IsNegativeNumber(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// The option of the command or of a command above it (global options are taken at every level).
const CLI::Option* FindOption(const std::vector<const CLI::App*>& path, const std::string& name) {
    for (auto at = path.rbegin(); at != path.rend(); ++at)
        if (const CLI::Option* option = (*at)->get_option_no_throw(name)) return option;
    return nullptr;
}

std::vector<std::string> OptionNames(const std::vector<const CLI::App*>& path) {
    std::vector<std::string> names;
    for (const CLI::App* at : path)
        for (const CLI::Option* option : at->get_options()) {
            for (const auto& name : option->get_lnames()) names.push_back("--" + name);
            for (const auto& name : option->get_snames()) names.push_back("-" + name);
        }
    return names;
}

// An option that neither the command nor a command above it takes: "unknown option" with the nearest one,
// before CLI11 would take it for a stray argument or its value for the command. The walk ends at a word
// that names no command where one is required, which UnknownCommand tells.
std::optional<std::string> UnknownOption(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<const CLI::App*> path{&app};
    CLI::App* at = &app;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") break;
        if (word.size() > 1 && word[0] == '-' && !IsNegativeNumber(word)) {
            const bool longName = word.starts_with("--");
            const std::string name = longName ? word.substr(0, word.find('=')) : word.substr(0, 2);
            const CLI::Option* option = FindOption(path, name);
            if (!option) {
                const std::string nearest = NearestWord(name, OptionNames(path));
                std::string listed = "torvane";
                for (size_t level = 1; level < path.size(); ++level) listed += " " + path[level]->get_name();
                return (nearest.empty() ? HostText("未知的选项“{0}”", name)
                                        : HostText("未知的选项“{0}”；您是不是要用“{1}”？", name, nearest)) +
                       "\n" + HostText("运行 {0} --help 查看所有选项。", listed) + "\n";
            }
            const bool valueJoined = longName ? word.find('=') != std::string::npos : word.size() > 2;
            if (option->get_expected_max() > 0 && !valueJoined) ++i;
            continue;
        }
        if (CLI::App* next = FindCommand(*at, word)) {
            at = next;
            path.push_back(at);
        } else if (at->get_require_subcommand_min() > 0) {
            break;
        }
    }
    return std::nullopt;
}

// The global options, for the help of every command, whose own help lists only its own options.
std::string GlobalOptionsHelp(const CLI::App& app) {
    std::string text = "Global options (before or after the command):\n";
    for (const CLI::Option* option : app.get_options()) {
        const std::string name = option->get_name(false, true);
        if (name == "--help" || name == "-h,--help") continue;
        // The type's name without the list of values that a check adds to it.
        const std::string type = option->get_type_name().substr(0, option->get_type_name().find(':'));
        const std::string shown = option->get_expected_max() > 0 ? name + " " + type : name;
        text += fmt::format("  {:<18}{}\n", shown, option->get_description());
    }
    return text;
}

// Every command's help ends with an example and the global options.
void AddFooters(CLI::App& app, const std::string& globalOptions, const std::string& path = {}) {
    for (CLI::App* command : Commands(app)) {
        const std::string name = path.empty() ? command->get_name() : path + " " + command->get_name();
        std::string footer;
        const std::string_view example = CommandExample(name);
        if (!example.empty()) {
            footer += "Example:\n";
            std::istringstream lines{std::string(example)};
            for (std::string line; std::getline(lines, line);) footer += "  " + line + "\n";
            footer += "\n";
        }
        command->footer(footer + globalOptions);
        AddFooters(*command, globalOptions, name);
    }
}

struct UnknownTopic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// torvane help [TOPIC]: the action language, a command's help, or the help of the whole command.
std::string HelpOn(CLI::App& app, const std::vector<std::string>& topic) {
    if (topic.size() == 1 && topic[0] == "actions") return std::string(ActionLanguageHelp());
    CLI::App* at = &app;
    std::string path;
    for (const auto& word : topic) {
        CLI::App* next = FindCommand(*at, word);
        if (!next) {
            std::vector<std::string> topics = CommandNames(*at);
            if (at == &app) topics.push_back("actions");
            const std::string nearest = NearestWord(word, topics);
            throw UnknownTopic(nearest.empty() ? HostText("没有“{0}”的帮助：请试 actions 或一个命令", word)
                                               : HostText("没有“{0}”的帮助；您是不是要看“{1}”？", word, nearest));
        }
        path += (path.empty() ? "" : " ") + at->get_name();
        at = next;
    }
    return at->help(path);
}

// The path of selected subcommands below the app: "fill", "suite add-company".
std::string SelectedCommand(const CLI::App& app) {
    std::string path;
    for (const CLI::App* at = &app;;) {
        const auto selected = at->get_subcommands();
        if (selected.empty()) break;
        at = selected.front();
        path += (path.empty() ? "" : " ") + at->get_name();
    }
    return path;
}

// A person at a desktop gets windows, one at a terminal the text dialog; piped input is a script.
UiChoice DefaultUi(const Environment& environment) {
    if (!environment.stdinIsTerminal) return {UiKind::Script, {}, true};
    return {environment.desktopAvailable ? UiKind::Qt : UiKind::Tty, {}, true};
}

}  // namespace

std::optional<UiChoice> ParseUiChoice(const std::string& text) {
    if (text == "tty") return UiChoice{UiKind::Tty, {}};
    if (text == "qt") return UiChoice{UiKind::Qt, {}};
    if (text == "script") return UiChoice{UiKind::Script, {}};
    if (text.starts_with("script:") && text.size() > 7) return UiChoice{UiKind::Script, text.substr(7)};
    return std::nullopt;
}

std::string UserDataFolder(const Environment& environment) {
    // A data home that is no absolute path is to be ignored.
    if (environment.dataHome.starts_with("/")) return environment.dataHome + "/torvane";
    if (!environment.home.empty()) return environment.home + "/.local/share/torvane";
    return {};
}

std::string DefaultWorkspace(const Environment& environment) {
    if (environment.workspaceVariable && !environment.workspaceVariable->empty()) return *environment.workspaceVariable;
    const std::string data = UserDataFolder(environment);
    return data.empty() ? std::string("workspace") : data + "/workspace";
}

ParseOutcome ParseCommandLine(const std::vector<std::string>& args, const Environment& environment) {
    Invocation invocation;
    GlobalOptions& options = invocation.options;
    std::string suite, ui;
    options.workspace = DefaultWorkspace(environment);
    options.dataFolder = UserDataFolder(environment);

    CLI::App app{"torvane plays the spreadsheet host of the submission report component: it logs in, calls the\n"
                 "component's methods against the embedded suite, and keeps the opened workbooks in a workspace.",
                 "torvane"};
    app.require_subcommand(1);
    app.fallthrough();
    app.add_option("--suite", suite,
                   "the store: a file, postgresql://..., host=... dbname=... or service=NAME (default: $TORVANE_SUITE, else "
                   "./torvane-suite.db)")
        ->type_name("STORE");
    app.add_option("--workspace", options.workspace,
                   "the folder of open workbooks (default: $TORVANE_WORKSPACE, else ~/.local/share/torvane/workspace)")
        ->type_name("DIR");
    app.add_option("--ui", ui, "script:FILE, tty or qt (default: qt at a desktop, tty at a terminal, else a script from standard input)")
        ->type_name("UI");
    app.add_option("--lang", options.language, "language: CHS, CHT or EN in any case (default: the login's, else the locale's)")
        ->transform(CLI::IsMember(kLanguages, CLI::ignore_case))
        ->type_name("LANG");
    app.add_option("--trace", options.trace, "write every call into the suite to FILE, one JSON object a line")
        ->type_name("FILE");
    app.add_flag("--json", options.json, "results as one JSON object instead of lines");
    app.add_flag("--exit-code", options.exitCode, "exit with 1 also when the method answered a failure or a refusal");
    const std::string version = std::string("torvane ") + TORVANE_VERSION;
    app.set_version_flag("-V,--version", version);
    DefineCommands(app, invocation.args);
    AddFooters(app, GlobalOptionsHelp(app));
    app.footer("torvane help COMMAND (or torvane COMMAND --help) shows a command's help with an example;\n"
               "torvane help actions the action language of the dialogs. README.md has a quick start.");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    ParseOutcome outcome;
    outcome.json = std::find(args.begin(), args.end(), "--json") != args.end();
    auto unknown = UnknownOption(app, args);
    if (!unknown) unknown = UnknownCommand(app, args);
    if (unknown) {
        outcome.exitCode = 2;
        outcome.err = *unknown;
        return outcome;
    }
    std::ostringstream out, err;
    try {
        app.parse(reversed);
        if (SelectedCommand(app) == "help") {
            try {
                outcome.out = HelpOn(app, invocation.args.words);
            } catch (const UnknownTopic& error) {
                outcome.exitCode = 2;
                outcome.err = std::string(error.what()) + "\n" + HostText("运行 {0} --help 查看所有命令。", "torvane") + "\n";
            }
            return outcome;
        }
        if (SelectedCommand(app) == "version") {
            outcome.out = version + "\n";
            return outcome;
        }
        std::optional<UiChoice> choice;
        if (!ui.empty() && !(choice = ParseUiChoice(ui)))
            throw CLI::ValidationError("--ui", "takes script:FILE, tty or qt, not " + ui);
        options.ui = choice ? *choice : DefaultUi(environment);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        outcome.exitCode = code == 0 ? 0 : 2;
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    options.suiteGiven = !suite.empty() || environment.suiteVariable.has_value();
    options.suite = !suite.empty() ? suite : environment.suiteVariable.value_or(kDefaultSuite);
    invocation.command = SelectedCommand(app);
    outcome.invocation = std::move(invocation);
    return outcome;
}

}  // namespace torvane::host
