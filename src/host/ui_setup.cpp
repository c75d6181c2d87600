#include "host/ui_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/host_error.h"
#include "host/host_text.h"
#include "platform/forms/ui_backend.h"
#include "ui/script/script_ui.h"
#include "ui/tty/line_reader.h"
#include "ui/tty/tty_ui.h"

#ifdef TORVANE_HAVE_QT
#include "host/window_module.h"
#include "localisation/language.h"
#include "localisation/resource_strings.h"
#endif

namespace torvane::host {
namespace {

[[maybe_unused]] std::string DisplayName() {
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return std::string(name) + "=" + value;
    return "DISPLAY";
}

}  // namespace

InstalledUi::InstalledUi(const UiChoice& choice, const std::string& dataFolder, Output& output,
                         [[maybe_unused]] int& argc, [[maybe_unused]] char** argv) {
    switch (choice.kind) {
        case UiKind::Script:
            if (choice.scriptFile.empty()) {
                InstallScript(std::cin, output);
            } else {
                file_ = std::make_unique<std::ifstream>(choice.scriptFile);
                if (!*file_) throw HostError(HostText("无法读取脚本 {0}。", choice.scriptFile));
                InstallScript(*file_, output);
            }
            return;
        case UiKind::Tty: InstallTerminal(dataFolder, output); return;
        case UiKind::Qt:
#ifdef TORVANE_HAVE_QT
        {
            const ui::QtModuleEntries& qt = WindowModule();
            // Qt ends the process when it cannot open its display, so the host asks first.
            if (!qt.displayAvailable()) {
                if (!choice.byDefault)
                    throw HostError(HostText("窗口界面（--ui qt）找不到显示器：请改用 --ui tty 或 --ui script:FILE。"));
                // A display that has gone (a closed ssh -X session) leaves the person at the terminal.
                std::cerr << HostText("找不到显示器 {0}：对话框改在终端里显示。", DisplayName()) << '\n';
                InstallTerminal(dataFolder, output);
                return;
            }
            Install(qt.makeUi(
                argc, argv, [](const std::string& text) { return LoadResString(text); },
                [] { return GetCurrentLanguage(); }));
            windows_ = true;
            return;
        }
#else
            throw HostError(HostText("这个版本的 torvane 没有窗口界面（--ui qt）：请改用 --ui tty 或 --ui script:FILE。"));
#endif
    }
}

InstalledUi::InstalledUi(std::istream& actions, Output& output) { InstallScript(actions, output); }

void InstalledUi::InstallTerminal(const std::string& dataFolder, Output& output) {
    // With --json standard output carries the one JSON object; the terminal dialogue goes to standard error.
    std::ostream& dialogue = output.Json() ? std::cerr : std::cout;
    // A person at the terminal edits the line and finds the lines of earlier commands in the history.
    if (::isatty(STDIN_FILENO) != 0)
        Install(std::make_shared<ui::TtyUi>(
            ui::EditLineReader(output.Json(), dataFolder.empty() ? std::filesystem::path()
                                                                 : std::filesystem::path(dataFolder) / "history"),
            dialogue));
    else
        Install(std::make_shared<ui::TtyUi>(std::cin, dialogue));
}

void InstalledUi::Install(std::shared_ptr<UiBackend> backend) {
    listening_ = std::make_shared<ListeningUi>(std::move(backend));
    SetUiBackend(listening_);
}

void InstalledUi::InstallScript(std::istream& actions, Output& output) {
    output.List("transcript");
    // A JSON array keeps each event whole, line breaks and all; lines on a terminal or in a file show a text
    // of several lines as lines, each marked with its event. An error's number is for the program that reads
    // the JSON.
    Install(std::make_shared<ui::ScriptUi>(
        actions, [&output](const std::string& line) { output.Transcript(line); },
        ui::ScriptUi::LineBreaks::Kept,
        output.Json() ? ui::ScriptUi::ErrorNumbers::Shown : ui::ScriptUi::ErrorNumbers::Hidden));
}

InstalledUi::~InstalledUi() {
    SetUiBackend(nullptr);
#ifdef TORVANE_HAVE_QT
    if (windows_) {
        WindowModule().closeApplication();
        WindowsWereShown() = true;
    }
#endif
}

bool& WindowsWereShown() {
    static bool shown = false;
    return shown;
}

}  // namespace torvane::host
