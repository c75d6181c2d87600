// Processes that start their timed work at the same moment: each child does its set-up, says it is ready and
// waits; once every child is ready, all are told to go at once. A load benchmark's figures then count only the
// time in which all of them run.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane::bench {

// Between a child's set-up and its timed work: says it is ready, then waits for the word to go.
class StartSignal {
public:
    StartSignal(int ready, int go) : ready_(ready), go_(go) {}
    void ReadyAndWait() const {
        char signal = 'r';
        if (write(ready_, &signal, 1) != 1 || read(go_, &signal, 1) != 1) _exit(2);
    }

private:
    int ready_, go_;
};

// Forks count children, each running body(index, start) and ending with 0 (1 when the body threw, its
// reason on standard error as "what index: reason"); returns their process ids once all have been told to go.
template <class Body>
std::vector<pid_t> StartTogether(int count, const char* what, Body&& body) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) throw std::runtime_error("pipe failed");
    std::vector<pid_t> pids;
    for (int index = 0; index < count; ++index) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            int code = 0;
            try {
                body(index, StartSignal(ready[1], go[0]));
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s %d: %s\n", what, index, failure.what());
                code = 1;
            }
            _exit(code);
        }
        pids.push_back(pid);
    }
    close(ready[1]);
    close(go[0]);
    char signal;
    for (int index = 0; index < count; ++index)
        if (read(ready[0], &signal, 1) != 1) throw std::runtime_error(std::string("a ") + what + " did not get ready");
    const std::string gos(static_cast<size_t>(count), 'g');
    if (write(go[1], gos.data(), gos.size()) != static_cast<ssize_t>(gos.size())) throw std::runtime_error("no start");
    close(go[1]);
    close(ready[0]);
    return pids;
}

}  // namespace torvane::bench
