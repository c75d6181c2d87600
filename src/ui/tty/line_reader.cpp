#include "ui/tty/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <editline/readline.h>

#include "platform/os/on_demand_library.h"

namespace torvane::ui {
namespace {

// libedit is loaded when a person is at the terminal, not by every command: the commands of scripts and pipes
// never map it. Without it the terminal still works, without line editing or history.
struct LibEdit {
    explicit LibEdit(OnDemandLibrary& library)
        : readline(library.Function<decltype(::readline)>("readline")),
          add_history(library.Function<decltype(::add_history)>("add_history")),
          using_history(library.Function<decltype(::using_history)>("using_history")),
          stifle_history(library.Function<decltype(::stifle_history)>("stifle_history")),
          read_history(library.Function<decltype(::read_history)>("read_history")),
          write_history(library.Function<decltype(::write_history)>("write_history")),
          rl_instream(static_cast<FILE**>(library.Symbol("rl_instream"))),
          rl_outstream(static_cast<FILE**>(library.Symbol("rl_outstream"))) {}

    decltype(::readline)* readline;
    decltype(::add_history)* add_history;
    decltype(::using_history)* using_history;
    decltype(::stifle_history)* stifle_history;
    decltype(::read_history)* read_history;
    decltype(::write_history)* write_history;
    FILE** rl_instream;
    FILE** rl_outstream;
};

// libedit's entry points, or nothing when it cannot be loaded.
const LibEdit* LoadedLibEdit() {
    static const std::optional<LibEdit> loaded = []() -> std::optional<LibEdit> {
        try {
            static OnDemandLibrary library("libedit.so.2");
            return LibEdit(library);
        } catch (const LibraryUnavailable&) {
            return std::nullopt;
        }
    }();
    return loaded ? &*loaded : nullptr;
}

// The lines a history keeps; older ones go.
constexpr int kHistoryLines = 500;

class StreamReader final : public LineReader {
public:
    StreamReader(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    std::optional<std::string> Read(const std::string& prompt, bool) override {
        out_ << prompt << std::flush;
        std::string line;
        if (!std::getline(in_, line)) return std::nullopt;
        return line;
    }

private:
    std::istream& in_;
    std::ostream& out_;
};

class EditReader final : public LineReader {
public:
    EditReader(const LibEdit& edit, bool promptOnStandardError, std::filesystem::path historyFile)
        : edit_(edit), historyFile_(std::move(historyFile)) {
        // libedit reads multibyte input (Chinese names in a set action) by the locale's character type.
        std::setlocale(LC_CTYPE, "");
        *edit_.rl_instream = stdin;
        *edit_.rl_outstream = promptOnStandardError ? stderr : stdout;
        edit_.using_history();
        edit_.stifle_history(kHistoryLines);
        if (!historyFile_.empty()) (void)edit_.read_history(historyFile_.c_str());
    }

    ~EditReader() override { SaveHistory(); }

    std::optional<std::string> Read(const std::string& prompt, bool remember) override {
        char* typed = edit_.readline(prompt.c_str());
        if (!typed) return std::nullopt;
        std::string line(typed);
        std::free(typed);
        if (remember && line.find_first_not_of(' ') != std::string::npos) {
            edit_.add_history(line.c_str());
            // At once, so that a dialog that is interrupted keeps the lines typed into it.
            SaveHistory();
        }
        return line;
    }

private:
    void SaveHistory() const {
        if (historyFile_.empty()) return;
        // The file is made for its owner alone before the history goes into it.
        std::error_code ignored;
        std::filesystem::create_directories(historyFile_.parent_path(), ignored);
        const int fd = ::open(historyFile_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::fchmod(fd, 0600);
        ::close(fd);
        (void)edit_.write_history(historyFile_.c_str());
    }

    const LibEdit& edit_;
    std::filesystem::path historyFile_;
};

}  // namespace

std::unique_ptr<LineReader> StreamLineReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> EditLineReader(bool promptOnStandardError, std::filesystem::path historyFile) {
    if (const LibEdit* edit = LoadedLibEdit())
        return std::make_unique<EditReader>(*edit, promptOnStandardError, std::move(historyFile));
    return StreamLineReader(std::cin, promptOnStandardError ? std::cerr : std::cout);
}

}  // namespace torvane::ui
