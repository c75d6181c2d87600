// A failure of the host itself (a file that cannot be read, a workbook that is not open, no session): the
// command stops with a message on standard error and exit status 1.
#pragma once

#include <stdexcept>

namespace torvane::host {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torvane::host
