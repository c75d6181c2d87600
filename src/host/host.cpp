#include "host/host.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "host/admin_commands.h"
#include "host/component_commands.h"
#include "host/demo.h"
#include "host/host_error.h"
#include "host/host_session.h"
#include "host/ui_setup.h"
#include "host/workspace.h"
#include "host/workspace_commands.h"
#include "suite/objects/property_store.h"
#include "suite/objects/traced_call.h"
#include "suite/trace/call_trace.h"

namespace torvane::host {
namespace {

void OpenTrace(const GlobalOptions& options) {
    if (options.trace.empty()) return;
    suite::CallTrace::Open(options.trace);
    if (!suite::CallTrace::Enabled()) throw HostError("cannot write the trace " + options.trace);
}

// Returns whether the command did what it was asked; only the demo can run and still fail a step.
bool Dispatch(const Invocation& invocation, Output& output, int& argc, char** argv) {
    const GlobalOptions& options = invocation.options;
    const std::string& command = invocation.command;
    const CommandArgs& args = invocation.args;
    Workspace workspace(options.workspace);

    // The suite's own texts (a refused package, a missing store) follow --lang also where no session is.
    if (!options.language.empty()) suite::PublishProcessProperty(suite::kLanguageProperty, options.language);
    if (command == "demo") return RunDemo(options, output);
    if (command == "login") Login(options, args.user, output);
    else if (command == "logout") Logout(output);
    else if (command.starts_with("suite ")) RunSuiteCommand(command.substr(6), options, args, output);
    else if (command == "list") ListWorkbooks(workspace, output);
    else if (command == "close") CloseWorkbook(workspace, args, output);
    else if (command == "set-cell") SetCell(workspace, args, output);
    else if (IsComponentCommand(command)) {
        RegisterHostComponents();
        OpenTrace(options);
        PublishSession(options);
        const InstalledUi ui(options.ui, output, argc, argv);
        RunComponentCommand(command, args, workspace, output);
    } else {
        throw HostError("no such command: " + command);
    }
    return true;
}

void Report(Output& output, const std::string& text) {
    std::cerr << "torvane: " << text << '\n' << std::flush;
    output.Error(text);
}

// The suite's errors carry a description for the person; a bare run-time error is told by its number.
std::string Described(const ComError& error) {
    if (!error.Description().empty()) return error.Description();
    return fmt::format("error {}: {}", error.Number(), StandardDescription(error.Number()));
}

}  // namespace

int RunInvocation(const Invocation& invocation, int& argc, char** argv) {
    Output output(invocation.options.json, std::cout);
    int status = kExitRan;
    try {
        if (!Dispatch(invocation, output, argc, argv)) status = kExitFailed;
    } catch (const HostError& error) {
        Report(output, error.what());
        status = kExitFailed;
    } catch (const ComError& error) {
        // The suite's administration and login reach the store without a business object between: what the
        // store raised as a code is put into words here.
        Report(output, Described(suite::TranslatedError(error)));
        status = kExitFailed;
    } catch (const std::exception& error) {
        Report(output, error.what());
        status = kExitFailed;
    }
    output.Finish();
    return status;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Environment environment;
    if (const char* suite = std::getenv("TORVANE_SUITE"); suite && *suite) environment.suiteVariable = suite;
    environment.stdinIsTerminal = ::isatty(STDIN_FILENO) != 0;
#ifdef TORVANE_HAVE_QT
    const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    environment.desktopAvailable = set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
    const ParseOutcome parsed = ParseCommandLine(args, environment);
    if (!parsed.invocation) {
        std::cout << parsed.out << std::flush;
        std::cerr << parsed.err << std::flush;
        return parsed.exitCode;
    }
    return RunInvocation(*parsed.invocation, argc, argv);
}

}  // namespace torvane::host
