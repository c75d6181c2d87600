// The UI backend that a command's dialogs and messages go to, installed as the current one for the life of
// the object: the script backend (actions from a file, standard input or a text, its transcript into the
// command's output), the terminal backend, or the window backend where the build has one.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "host/command_line.h"
#include "host/output.h"

namespace torvane::host {

class InstalledUi {
public:
    // Fails for a script file that cannot be read and for the window backend when the build has none.
    InstalledUi(const UiChoice& choice, Output& output, int& argc, char** argv);
    // The script backend with its actions from a stream that outlives the object.
    InstalledUi(std::istream& actions, Output& output);
    ~InstalledUi();
    InstalledUi(const InstalledUi&) = delete;
    InstalledUi& operator=(const InstalledUi&) = delete;

private:
    class LineBuffer;
    void InstallScript(std::istream& actions, Output& output);

    std::unique_ptr<std::istream> file_;
    std::unique_ptr<LineBuffer> buffer_;
    std::unique_ptr<std::ostream> transcript_;
};

}  // namespace torvane::host
