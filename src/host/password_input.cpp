#include "host/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "host/host_error.h"
#include "host/host_text.h"
#include "suite/admin/suite_admin.h"

namespace torvane::host {
namespace {

// Turns the terminal's echo off for as long as it lives, and back on whatever happens.
class NoEcho {
public:
    NoEcho() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

std::string ReadPassword(const std::string& prompt) {
    if (!::isatty(STDIN_FILENO)) return suite::admin::ReadPassword(std::cin);
    std::cerr << prompt << std::flush;
    std::string password;
    {
        const NoEcho quiet;
        std::getline(std::cin, password);
    }
    std::cerr << '\n';
    if (password.empty()) throw HostError(HostText("没有给出密码。"));
    return password;
}

std::string ReadNewPassword(const std::string& prompt) {
    const std::string password = ReadPassword(prompt);
    if (!::isatty(STDIN_FILENO)) return password;
    if (ReadPassword(HostText("再输入一次：") + " ") != password)
        throw HostError(HostText("两次输入的密码不一致。"), failure::kBadInput);
    return password;
}

}  // namespace torvane::host
