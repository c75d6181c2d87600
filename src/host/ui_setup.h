// The UI backend that a command's dialogs and messages go to, installed as the current one for the life of
// the object: the script backend (actions from a file, standard input or a text, its transcript into the
// command's output), the terminal backend, or the window backend where the build has one. Whichever it is,
// the host listens to what the person is told (see method_outcome.h).
#pragma once

#include <istream>
#include <memory>

#include "host/command_line.h"
#include "host/method_outcome.h"
#include "host/output.h"

namespace torvane::host {

class InstalledUi {
public:
    // Fails for a script file that cannot be read and for the window backend when the build has none. The
    // terminal's history goes into the user's data folder.
    InstalledUi(const UiChoice& choice, const std::string& dataFolder, Output& output, int& argc, char** argv);
    // The script backend with its actions from a stream that outlives the object.
    InstalledUi(std::istream& actions, Output& output);
    ~InstalledUi();
    InstalledUi(const InstalledUi&) = delete;
    InstalledUi& operator=(const InstalledUi&) = delete;

    [[nodiscard]] const Heard& Told() const { return listening_->Told(); }

private:
    void Install(std::shared_ptr<UiBackend> backend);
    void InstallScript(std::istream& actions, Output& output);
    void InstallTerminal(const std::string& dataFolder, Output& output);

    std::unique_ptr<std::istream> file_;
    std::shared_ptr<ListeningUi> listening_;
    bool windows_ = false;
};

// Whether the window backend was used in this process: its libraries may hold the process for seconds at
// exit (their clean-up of threads and bus connections), so the host, which has nothing left for them to do,
// ends the process at once when its output is out.
[[nodiscard]] bool& WindowsWereShown();

}  // namespace torvane::host
