#include "host/ui_setup.h"

#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>

#include "host/host_error.h"
#include "platform/forms/ui_backend.h"
#include "ui/script/script_ui.h"
#include "ui/tty/tty_ui.h"

#if defined(TORVANE_HAVE_QT) && __has_include("ui/qt/qt_ui.h")
#include "localisation/resource_strings.h"
#include "ui/qt/qt_ui.h"
#define TORVANE_HOST_HAS_QT_UI 1
#endif

namespace torvane::host {

// Hands each complete line that the script backend writes to the output as a transcript line.
class InstalledUi::LineBuffer final : public std::streambuf {
public:
    explicit LineBuffer(Output& output) : output_(output) {}
    void Flush() {
        if (!line_.empty()) output_.Transcript(line_);
        line_.clear();
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (traits_type::to_char_type(c) == '\n') {
            output_.Transcript(line_);
            line_.clear();
        } else {
            line_ += traits_type::to_char_type(c);
        }
        return c;
    }

private:
    Output& output_;
    std::string line_;
};

InstalledUi::InstalledUi(const UiChoice& choice, Output& output, [[maybe_unused]] int& argc,
                         [[maybe_unused]] char** argv) {
    switch (choice.kind) {
        case UiKind::Script:
            if (choice.scriptFile.empty()) {
                InstallScript(std::cin, output);
            } else {
                file_ = std::make_unique<std::ifstream>(choice.scriptFile);
                if (!*file_) throw HostError("cannot read the script " + choice.scriptFile);
                InstallScript(*file_, output);
            }
            return;
        case UiKind::Tty:
            // With --json standard output carries the one JSON object; the terminal dialogue goes to standard error.
            SetUiBackend(std::make_shared<ui::TtyUi>(std::cin, output.Json() ? std::cerr : std::cout));
            return;
        case UiKind::Qt:
#ifdef TORVANE_HOST_HAS_QT_UI
            // Qt ends the process when it cannot open its display, so the host asks first.
            if (!ui::QtDisplayAvailable())
                throw HostError("the window backend (--ui qt) finds no display; use --ui tty or --ui script:FILE");
            SetUiBackend(ui::MakeQtUi(argc, argv, [](const std::string& text) { return LoadResString(text); }));
            return;
#else
            throw HostError("the window backend (--ui qt) is not available in this build; use --ui tty or --ui script:FILE");
#endif
    }
}

InstalledUi::InstalledUi(std::istream& actions, Output& output) { InstallScript(actions, output); }

void InstalledUi::InstallScript(std::istream& actions, Output& output) {
    buffer_ = std::make_unique<LineBuffer>(output);
    transcript_ = std::make_unique<std::ostream>(buffer_.get());
    SetUiBackend(std::make_shared<ui::ScriptUi>(actions, *transcript_));
}

InstalledUi::~InstalledUi() {
    SetUiBackend(nullptr);
    if (buffer_) buffer_->Flush();
}

}  // namespace torvane::host
