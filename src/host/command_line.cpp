#include "host/command_line.h"

#include <sstream>

#include <CLI/CLI.hpp>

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
    {"receive", "receive the templates that the parent company sent (CsRevModule)"},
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

    CLI::App* user = Subcommand(*suite, "add-user", "add a user; the password is read from standard input");
    user->add_option("NAME", args.user, "user name")->required();
    user->add_option("--company", args.company, "number of the user's company")->required();
    user->add_option("--lang", args.language, "the user's language")->check(CLI::IsMember(kLanguages));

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
    publish->add_option("--dir", args.directory, "where the package goes (default: the store's inbox)");

    CLI::App* import = Subcommand(*suite, "import-data", "import a data package of a member company (parent's side)");
    import->add_option("PACKAGE", args.file, "the data package (.zip)")->required();

    CLI::App* setting = Subcommand(*suite, "set-setting", "change a setting of the store");
    setting->add_option("KEY", args.key, "InboxDirectory, OutboxDirectory, SessionLifetimeMinutes or BusyTimeoutMs")
        ->required();
    setting->add_option("VALUE", args.value, "value")->required();
}

void DefineCommands(CLI::App& app, CommandArgs& args) {
    CLI::App* login = Subcommand(app, "login", "log in; the password is read from the terminal or standard input");
    login->add_option("--user", args.user, "user name")->required();
    Subcommand(app, "logout", "end the session");

    for (const auto& method : kMethodCommands) Subcommand(app, method.name, method.help);
    AddFile(Subcommand(app, "save", "store an opened template (SaveRptSample) or report (SaveRptData)"), args,
            "a workbook of the workspace");
    AddFile(Subcommand(app, "ref-f", "evaluate the CS_REF_F cells of a workbook (Cs_REF_F)"), args,
            "a workbook of the workspace");
    AddFile(Subcommand(app, "item", "evaluate the ITEM cells of a workbook (CalcItemFormula)"), args,
            "a workbook of the workspace");

    Subcommand(app, "list", "show the workbooks open in the workspace");
    AddFile(Subcommand(app, "close", "take a workbook out of the workspace"), args, "a workbook of the workspace");
    CLI::App* setCell = Subcommand(app, "set-cell", "enter a value or formula into a cell of an opened workbook");
    AddFile(setCell, args, "a workbook of the workspace");
    setCell->add_option("CELL", args.words, "B3 or Sheet1!B3, then the value (a leading = makes a formula)")
        ->required()
        ->expected(2);

    DefineSuiteCommands(app, args);
    Subcommand(app, "demo", "run the road of a typical request on a demo suite in a temporary folder");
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
    if (!environment.stdinIsTerminal) return {UiKind::Script, {}};
    return {environment.desktopAvailable ? UiKind::Qt : UiKind::Tty, {}};
}

}  // namespace

std::optional<UiChoice> ParseUiChoice(const std::string& text) {
    if (text == "tty") return UiChoice{UiKind::Tty, {}};
    if (text == "qt") return UiChoice{UiKind::Qt, {}};
    if (text == "script") return UiChoice{UiKind::Script, {}};
    if (text.starts_with("script:") && text.size() > 7) return UiChoice{UiKind::Script, text.substr(7)};
    return std::nullopt;
}

ParseOutcome ParseCommandLine(const std::vector<std::string>& args, const Environment& environment) {
    Invocation invocation;
    GlobalOptions& options = invocation.options;
    std::string suite, ui;

    CLI::App app{"torvane plays the spreadsheet host of the submission report component: it logs in, calls the\n"
                 "component's methods against the embedded suite, and keeps the opened workbooks in a workspace.",
                 "torvane"};
    app.require_subcommand(1);
    app.fallthrough();
    app.add_option("--suite", suite,
                   "the store: a file, postgresql://... or service=NAME (default: $TORVANE_SUITE, else "
                   "./torvane-suite.db)");
    app.add_option("--workspace", options.workspace, "the folder of open workbooks (default: ./workspace)");
    app.add_option("--ui", ui, "script:FILE, tty or qt (default: qt at a desktop, tty at a terminal, else a script from standard input)");
    app.add_option("--lang", options.language, "language: CHS, CHT or EN")->check(CLI::IsMember(kLanguages));
    app.add_option("--trace", options.trace, "write every call into the suite to FILE, one JSON object a line");
    app.add_flag("--json", options.json, "results as one JSON object instead of lines");
    DefineCommands(app, invocation.args);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    ParseOutcome outcome;
    std::ostringstream out, err;
    try {
        app.parse(reversed);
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
