#include "ui/tty/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <editline/readline.h>

namespace torvane::ui {
namespace {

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
    EditReader(bool promptOnStandardError, std::filesystem::path historyFile) : historyFile_(std::move(historyFile)) {
        // libedit reads multibyte input (Chinese names in a set action) by the locale's character type.
        std::setlocale(LC_CTYPE, "");
        rl_instream = stdin;
        rl_outstream = promptOnStandardError ? stderr : stdout;
        using_history();
        stifle_history(kHistoryLines);
        if (!historyFile_.empty()) (void)read_history(historyFile_.c_str());
    }

    ~EditReader() override {
        if (historyFile_.empty()) return;
        // The file is made for its owner alone before the history goes into it.
        std::error_code ignored;
        std::filesystem::create_directories(historyFile_.parent_path(), ignored);
        const int fd = ::open(historyFile_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::fchmod(fd, 0600);
        ::close(fd);
        (void)write_history(historyFile_.c_str());
    }

    std::optional<std::string> Read(const std::string& prompt, bool remember) override {
        char* typed = readline(prompt.c_str());
        if (!typed) return std::nullopt;
        std::string line(typed);
        std::free(typed);
        if (remember && line.find_first_not_of(' ') != std::string::npos) add_history(line.c_str());
        return line;
    }

private:
    std::filesystem::path historyFile_;
};

}  // namespace

std::unique_ptr<LineReader> StreamLineReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> EditLineReader(bool promptOnStandardError, std::filesystem::path historyFile) {
    return std::make_unique<EditReader>(promptOnStandardError, std::move(historyFile));
}

}  // namespace torvane::ui
