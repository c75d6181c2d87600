#include "calc/login_form.h"

#include "host/host_text.h"

namespace torvane::calc {

LoginForm::LoginForm() : Form("frmLogin") {
    SetCaption(host::HostText("登录"));
    SetControlBox(false);
    SetMinMaxButtons(false, false);
    SetWidth(4200);
    SetHeight(2000);
    lblUser_.SetCaption(host::HostText("用户名"));
    lblUser_.Move(120, 180, 1200, 300);
    txtUser_.Move(1400, 120, 2600, 330);
    lblPassword_.SetCaption(host::HostText("密码"));
    lblPassword_.Move(120, 660, 1200, 300);
    txtPassword_.Move(1400, 600, 2600, 330);
    cmdOK_.SetCaption("OK");
    cmdOK_.SetDefault(true);
    cmdOK_.Move(1400, 1200, 1200, 400);
    cmdOK_.Click = [this] {
        accepted_ = true;
        Unload();
    };
    cmdCancel_.SetCaption("Cancel");
    cmdCancel_.SetCancel(true);
    cmdCancel_.Move(2800, 1200, 1200, 400);
    cmdCancel_.Click = [this] { Unload(); };
}

std::optional<LoginForm::Credentials> LoginForm::Ask() {
    accepted_ = false;
    ShowModal();
    if (!accepted_) return std::nullopt;
    return Credentials{txtUser_.Text(), txtPassword_.Text()};
}

}  // namespace torvane::calc
