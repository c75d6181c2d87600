#include "host/progress_line.h"

#include <fmt/format.h>

#include "suite/objects/progress.h"

namespace torvane::host {
namespace {

// Back to the start of the line, and the line cleared.
constexpr const char* kClearLine = "\r\x1b[K";

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {
    if (terminal_)
        suite::SetProgressSink([this](const std::string& what, size_t done, size_t total) { Show(what, done, total); });
}

ProgressLine::~ProgressLine() {
    if (!terminal_) return;
    suite::SetProgressSink(nullptr);
    if (shown_) out_ << kClearLine << std::flush;
}

void ProgressLine::Show(const std::string& what, size_t done, size_t total) {
    if (!terminal_ || total == 0) return;
    if (done >= total) {
        if (shown_) out_ << kClearLine << std::flush;
        shown_ = false;
        return;
    }
    out_ << kClearLine << fmt::format("{} {}/{}", what, done, total) << std::flush;
    shown_ = true;
}

}  // namespace torvane::host
