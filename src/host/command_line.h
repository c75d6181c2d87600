// The command line of torvane: global options, then one command (a method of CsRpt, a workspace command,
// login, suite administration or the demo) with its own arguments. Parsing only reads the words; it opens
// nothing, so that wrong usage is told apart (exit status 2) from a command that could not run (1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::host {

enum class UiKind { Script, Tty, Qt };

struct UiChoice {
    UiKind kind = UiKind::Script;
    std::string scriptFile;  // empty: actions from standard input
    bool byDefault = false;  // no --ui: windows that cannot open give way to the terminal
};

struct GlobalOptions {
    std::string suite;            // the store file
    bool suiteGiven = false;      // by --suite or $TORVANE_SUITE rather than the default
    std::string workspace;        // the folder of open workbooks
    std::string dataFolder;       // the user's own data folder of torvane; empty when it cannot be told
    UiChoice ui;
    std::string language;         // empty: the session's
    std::string trace;            // empty: no trace
    bool json = false;
    bool exitCode = false;        // exit 1 also when the method answered a failure or a refusal
};

// The arguments of one command; each command fills the fields it takes.
struct CommandArgs {
    std::string user;                  // login --user; add-user, grant NAME
    std::string file;                  // save, ref-f, item, close, set-cell FILE; add-template --content; import-data;
                                       // export-key, trust FILE
    bool demo = false;                 // suite init --demo
    std::string number;                // add-company NUM, add-currency NUMBER, add-template NUM
    std::string name;                  // add-company NAME, add-currency NAME, add-template NAME, add-relation NAME
    std::string parent;                // add-company --parent, publish-templates --from
    std::string company;               // add-user/set-profile/export-key/rotate-key --company, add-item COMPANY,
                                       // publish-templates --to, trust COMPANY
    std::vector<std::string> companies;  // add-template --company
    std::string language;              // add-user --lang
    std::vector<std::string> words;    // grant CODE..., publish-templates --template, set-cell CELL VALUE
    std::optional<int32_t> id;         // add-currency ID
    int32_t cycle = 0;                 // add-template --cycle
    std::string key, value;            // set-profile, set-setting
    std::string directory;             // publish-templates --dir; export --csv
    std::string from, to;              // copy FROM TO
    bool discard = false;              // close --discard
    bool newKeyFile = false;           // add-company, rotate-key --new-key-file
    // add-item
    std::string item, currency;
    std::optional<int32_t> year, period;
    std::string day;
    std::optional<double> amount, accu, yearBegin, yearBeginAccu;
    // add-relation
    std::string relationNumber;
    std::string leftTemplate, leftCell, op, rightTemplate, rightCell;
    double tolerance = 0;
    // the parent's commands: status, review, accept, return, reopen, diff; hand-in's choice
    std::vector<std::string> templates;  // status --template
    std::string templateNumber, periodLabel, reason, html;
    std::optional<int32_t> revision, fromRevision, toRevision;
    bool all = false, force = false;
};

struct Invocation {
    GlobalOptions options;
    std::string command;  // "fill", "suite add-company", ...
    CommandArgs args;
};

// What the process around the command line looks like.
struct Environment {
    std::optional<std::string> suiteVariable;  // $TORVANE_SUITE
    bool stdinIsTerminal = false;
    bool desktopAvailable = false;  // the build has windows and a window system's display is there
    std::optional<std::string> workspaceVariable;  // $TORVANE_WORKSPACE
    std::string dataHome;                          // $XDG_DATA_HOME
    std::string home;                              // $HOME
};

struct ParseOutcome {
    std::optional<Invocation> invocation;  // set when a command is to run
    int exitCode = 0;                      // otherwise: 0 after --help, --version or help, 2 for wrong usage
    std::string out, err;                  // the help text or the usage error
    bool json = false;                     // --json was asked for: a usage error goes out as JSON too
};

// The user's own data folder of torvane: $XDG_DATA_HOME/torvane, else ~/.local/share/torvane; empty when
// neither can be told.
[[nodiscard]] std::string UserDataFolder(const Environment& environment);
// The workspace when --workspace names none: $TORVANE_WORKSPACE, else the workspace in the user's own data
// folder, so that the same person finds the same open workbooks from every folder, as the session is the
// same from every folder.
[[nodiscard]] std::string DefaultWorkspace(const Environment& environment);

[[nodiscard]] ParseOutcome ParseCommandLine(const std::vector<std::string>& args, const Environment& environment);

// "script:FILE", "script" (standard input), "tty" or "qt"; nothing for anything else.
[[nodiscard]] std::optional<UiChoice> ParseUiChoice(const std::string& text);

}  // namespace torvane::host
