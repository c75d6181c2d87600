// The progress of a long batch (the calls of CS_REF_F or ITEM, the packages of an inbox) on standard error,
// when that is a terminal: one line, rewritten as the work goes on and cleared at its end. Standard error
// that is a file or a pipe gets nothing, so that logs and scripts see only what they ask for.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace torvane::host {

class ProgressLine {
public:
    // Hears the suite's progress for the life of the object when terminal is true.
    ProgressLine(std::ostream& out, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& what, size_t done, size_t total);

private:
    std::ostream& out_;
    bool terminal_;
    bool shown_ = false;
};

}  // namespace torvane::host
