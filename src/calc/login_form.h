// The menu's login as a form, for a script that drives the dialogs (TORVANE_CALC_UI=script:FILE): the user
// name and password in two boxes. The office's own dialog, which hides the password as it is typed, asks
// the person otherwise.
#pragma once

#include <optional>
#include <string>

#include "platform/forms/form.h"

namespace torvane::calc {

class LoginForm final : public Form {
public:
    LoginForm();

    struct Credentials {
        std::string user, password;
    };
    // Shows the form; the credentials when it was closed with OK.
    [[nodiscard]] std::optional<Credentials> Ask();

private:
    Label lblUser_{*this, "lblUser"};
    TextBox txtUser_{*this, "txtUser"};
    Label lblPassword_{*this, "lblPassword"};
    TextBox txtPassword_{*this, "txtPassword"};
    CommandButton cmdOK_{*this, "cmdOK"};
    CommandButton cmdCancel_{*this, "cmdCancel"};
    bool accepted_ = false;
};

}  // namespace torvane::calc
