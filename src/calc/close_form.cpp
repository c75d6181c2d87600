#include "calc/close_form.h"

#include "host/host_text.h"

namespace torvane::calc {

CloseForm::CloseForm(const std::string& report, bool canSave) : Form("frmClose") {
    SetCaption(host::HostText("上报报表"));
    SetControlBox(false);
    SetMinMaxButtons(false, false);
    SetKeyPreview(true);
    SetWidth(6600);
    SetHeight(2200);
    lblQuestion_.SetCaption(
        canSave ? host::HostText("{0} 有尚未保存的修改：保存后关闭，放弃这些修改后关闭，还是不关闭？", report)
                : host::HostText("{0} 打开查询后有过修改，查询打开的报表不能保存：放弃这些修改后关闭，还是不关闭？", report));
    lblQuestion_.Move(120, 120, 6240, 900);
    cmdSave_.SetCaption(host::HostText("保存并关闭(&S)"));
    cmdSave_.SetVisible(canSave);
    cmdSave_.SetDefault(canSave);
    cmdSave_.Move(1320, 1260, 1560, 400);
    cmdSave_.Click = [this] {
        choice_ = Choice::Save;
        Unload();
    };
    cmdDiscard_.SetCaption(host::HostText("放弃修改(&D)"));
    cmdDiscard_.Move(3000, 1260, 1560, 400);
    cmdDiscard_.Click = [this] {
        choice_ = Choice::Discard;
        Unload();
    };
    // Keeping the report open is the safe choice: Esc and Enter (for a report that cannot be saved) take it.
    cmdCancel_.SetCaption(host::HostText("不关闭(&K)"));
    cmdCancel_.SetCancel(true);
    cmdCancel_.SetDefault(!canSave);
    cmdCancel_.Move(4680, 1260, 1560, 400);
    cmdCancel_.Click = [this] { Unload(); };
}

CloseForm::Choice CloseForm::Ask() {
    choice_ = Choice::Keep;
    ShowModal();
    return choice_;
}

}  // namespace torvane::calc
