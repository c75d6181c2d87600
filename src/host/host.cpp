#include "host/host.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "host/admin_commands.h"
#include "host/component_commands.h"
#include "host/demo.h"
#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "host/install_layout.h"
#include "host/interrupt_cleanup.h"
#include "host/locale_language.h"
#include "host/parent_commands.h"
#include "host/progress_line.h"
#include "host/recalc_command.h"
#include "host/refusal_advice.h"
#include "host/report_properties.h"
#include "host/store_views.h"
#include "host/ui_setup.h"
#include "host/workbook_views.h"
#include "host/workspace.h"
#include "host/workspace_commands.h"
#include "platform/automation/terminal_text.h"
#include "platform/automation/translated_text.h"
#include "suite/calls/property_store.h"
#include "suite/calls/traced_call.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/trace/call_trace.h"

namespace torvane::host {
namespace {

void OpenTrace(const GlobalOptions& options) {
    if (options.trace.empty()) return;
    suite::CallTrace::Open(options.trace);
    if (!suite::CallTrace::Enabled())
        throw HostError(HostText("无法写入跟踪文件 {0}：请检查路径和权限。", options.trace));
}

// The language of the suite's and the host's texts: --lang, else the login's, else the locale's. A command
// that publishes the session publishes its language again.
void PublishLanguage(const GlobalOptions& options) {
    std::string language = options.language.empty() ? SessionLanguage() : options.language;
    if (language.empty()) language = LocaleLanguage();
    suite::PublishProcessProperty(suite::kLanguageProperty, language);
}

// Wrong usage is told before the command line is understood, in the language that the command would speak:
// a --lang among the words (in any letter case), else the login's, else the locale's.
void PublishCommandLineLanguage(const std::vector<std::string>& args) {
    GlobalOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--lang" && i + 1 < args.size()) value = args[i + 1];
        else if (args[i].starts_with("--lang=")) value = args[i].substr(7);
        else continue;
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
        if (value == "CHS" || value == "CHT" || value == "EN") options.language = value;
        break;
    }
    PublishLanguage(options);
}

// What a command of the table is given: the parsed command line, where its results go, the workspace of
// open workbooks, and argc and argv for the window backend.
struct Run {
    const Invocation& invocation;
    Output& output;
    Workspace& workspace;
    int& argc;
    char** argv;

    [[nodiscard]] const GlobalOptions& Options() const { return invocation.options; }
    [[nodiscard]] const CommandArgs& Args() const { return invocation.args; }
};

bool RunComponent(Run& run) {
    const GlobalOptions& options = run.Options();
    const std::string& command = run.invocation.command;
    const auto link = std::make_shared<suite::HostLink>();
    RegisterHostComponents(link);
    OpenTrace(options);
    PublishSession(options);
    const InstalledUi ui(options.ui, options.dataFolder, run.output, run.argc, run.argv);
    const Variant result = RunComponentCommand(command, run.Args(), run.workspace, run.output, *link);
    if (ui.Told().alreadyOpen > 0)
        TellOpenWorkbooks(run.workspace, command == "modify-template" ? kKindTemplate : kKindFill, run.output);
    // The suite told what it refused; which command does what the person may want next is the command line's.
    TellAdvice(link->outcome.refused, run.output);
    return !options.exitCode || !AnsweredFailure(command, result, ui.Told(), link->outcome);
}

bool IsSuiteCommand(const std::string& command) { return command.starts_with("suite "); }

// A command of the table: by its name, or a family of commands that another room knows by name. Each
// answers whether it did what it was asked: the demo can run and still fail a step, and with --exit-code
// a method that answered a failure or a refusal counts as failed.
struct Route {
    std::string_view name;
    bool (*owns)(const std::string& command);  // none: the command is name itself
    bool (*run)(Run& run);
};

constexpr std::array<Route, 13> kRoutes = {{
    {"demo", nullptr, [](Run& r) { return RunDemo(r.Options(), r.output); }},
    {"login", nullptr,
     [](Run& r) {
         Login(r.Options(), r.Args().user, r.output);
         return true;
     }},
    {"logout", nullptr,
     [](Run& r) {
         Logout(r.output);
         return true;
     }},
    {"suite", IsSuiteCommand,
     [](Run& r) {
         RunSuiteCommand(r.invocation.command.substr(6), r.Options(), r.Args(), r.output);
         return true;
     }},
    {"list", nullptr,
     [](Run& r) {
         ListWorkbooks(r.workspace, r.output);
         return true;
     }},
    {"close", nullptr,
     [](Run& r) {
         CloseWorkbook(r.workspace, r.Args(), r.output);
         return true;
     }},
    {"set-cell", nullptr,
     [](Run& r) {
         SetCell(r.workspace, r.Args(), r.output);
         return true;
     }},
    {"show", nullptr,
     [](Run& r) {
         ShowCells(r.workspace, r.Args(), r.output);
         return true;
     }},
    {"export", nullptr,
     [](Run& r) {
         ExportCsv(r.workspace, r.Args(), r.output);
         return true;
     }},
    {"recalc", nullptr,
     [](Run& r) {
         RecalculateWorkbook(r.workspace, r.Args(), r.output);
         return true;
     }},
    {"parent commands", IsParentCommand,
     [](Run& r) {
         RegisterHostComponents();
         RunParentCommand(r.invocation.command, r.Options(), r.Args(), r.workspace, r.output);
         return true;
     }},
    {"periods", nullptr,
     [](Run& r) {
         RegisterHostComponents();
         ListPeriods(r.Options(), r.output);
         return true;
     }},
    {"component commands", IsComponentCommand, RunComponent},
}};

const Route* RouteOf(const std::string& command) {
    for (const Route& route : kRoutes)
        if (route.owns ? route.owns(command) : route.name == command) return &route;
    return nullptr;
}

// Runs the command; returns whether it did what it was asked.
bool Dispatch(const Invocation& invocation, Output& output, int& argc, char** argv) {
    Workspace workspace(invocation.options.workspace);
    PublishLanguage(invocation.options);
    const Route* route = RouteOf(invocation.command);
    if (!route) throw HostError(HostText("没有命令 {0}：torvane --help 列出所有命令。", invocation.command));
    Run run{invocation, output, workspace, argc, argv};
    return route->run(run);
}

// The failure for the person on standard error, and in the JSON object under its code.
void Report(Output& output, std::string_view code, const std::string& text) {
    std::cerr << "torvane: " << TerminalText(text, LineBreaks::Mark) << '\n' << std::flush;
    output.Failure(code, text);
}

// The suite's errors carry a description for the person; a bare run-time error is told by its number.
std::string Described(const ComError& error) {
    if (!error.Description().empty()) return ShownDescription(error);
    const std::string standard = StandardDescription(error.Number());
    return standard.empty() ? HostText("错误 {0}", error.Number()) : ShownDescription(ComError(error.Number(), standard));
}

std::string_view CodeOf(const ComError& error) {
    switch (error.Number()) {
        case suite::suite_errc::kSessionInvalid: return failure::kSession;
        case suite::suite_errc::kNotFound: return failure::kNotFound;
        case suite::suite_errc::kAlreadyExists: return failure::kExists;
        case suite::suite_errc::kBadInput: return failure::kBadInput;
        case suite::suite_errc::kStoreBusy: return failure::kBusy;
        case suite::suite_errc::kExchangeRefused: return failure::kRefused;
        case suite::suite_errc::kLocked: return failure::kLocked;
        case suite::suite_errc::kStoreFailed:
        case suite::suite_errc::kFilterRefused: return failure::kStore;
        default: return failure::kFailed;
    }
}

Environment ProcessEnvironment() {
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    };
    Environment environment;
    environment.suiteVariable = variable("TORVANE_SUITE");
    environment.workspaceVariable = variable("TORVANE_WORKSPACE");
    environment.dataHome = variable("XDG_DATA_HOME").value_or("");
    environment.home = variable("HOME").value_or("");
    environment.stdinIsTerminal = ::isatty(STDIN_FILENO) != 0;
#ifdef TORVANE_HAVE_QT
    environment.desktopAvailable = variable("DISPLAY") || variable("WAYLAND_DISPLAY");
#endif
    return environment;
}

}  // namespace

int RunInvocation(const Invocation& invocation, int& argc, char** argv) {
    Output output(invocation.options.json, std::cout);
    const ProgressLine progress(std::cerr, ::isatty(STDERR_FILENO) != 0);
    int status = kExitRan;
    try {
        if (!Dispatch(invocation, output, argc, argv)) status = kExitFailed;
    } catch (const HostError& error) {
        Report(output, error.Code(), error.what());
        status = kExitFailed;
    } catch (const ComError& error) {
        // The suite's administration and login reach the store without a business object between: what the
        // store raised as a code is put into words here.
        Report(output, CodeOf(error), WithAdvice(Described(suite::TranslatedError(error)), CommandLineAdvice(error)));
        status = kExitFailed;
    } catch (const std::exception& error) {
        Report(output, failure::kFailed, error.what());
        status = kExitFailed;
    }
    output.Finish();
    return status;
}

int Main(int argc, char** argv) {
    HandleInterrupts();
    UseInstalledData();
    std::vector<std::string> args(argv + 1, argv + argc);
    PublishCommandLineLanguage(args);
    // What the layers below the component write themselves comes in the command's language too.
    SetTextTranslation([](std::string_view text) { return suite::SuiteText(text); });
    const ParseOutcome parsed = ParseCommandLine(args, ProcessEnvironment());
    if (!parsed.invocation) {
        std::cout << parsed.out << std::flush;
        std::cerr << parsed.err << std::flush;
        if (parsed.exitCode != kExitRan && parsed.json) {
            Output output(true, std::cout);
            output.Failure(failure::kUsage, parsed.err.substr(0, parsed.err.find('\n')));
            output.Finish();
        }
        return parsed.exitCode;
    }
    const int status = RunInvocation(*parsed.invocation, argc, argv);
    if (WindowsWereShown()) {
        std::cout.flush();
        std::cerr.flush();
        suite::CallTrace::Open("");
        suite::ResetStorePool();
        std::_Exit(status);
    }
    return status;
}

}  // namespace torvane::host
