// Activation of the report list dialog: the mode decides the caption, which controls show, the height and
// the extra steps; then the session object gives the company number.
#include <algorithm>
#include <string_view>

#include "dialogs/common/template_grid.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "floor/connected_session.h"
#include "floor/required.h"
#include "localisation/resource_strings.h"
#include "platform/services/message_service.h"

namespace torvane {
namespace {

// Which controls a mode shows. The day field of the two shortened modes is not hidden: it lies below the
// bottom edge of the shortened dialog.
struct ModeLayout {
    std::string_view mode;
    std::string_view caption;
    bool shortened = false;
    bool open = false, del = false, inAudit = false, check = false;
    bool selectButtons = false, currency = false, period = false, day = false, auditDate = false;
};

constexpr ModeLayout kModes[] = {
    {.mode = "Data", .caption = "填写上报数据", .open = true, .currency = true, .period = true, .day = true},
    {.mode = "Formula", .caption = "修改上报报表模板", .shortened = true, .open = true, .day = true},
    {.mode = "DelModult", .caption = "删除上报报表模板", .shortened = true, .del = true, .selectButtons = true,
     .day = true},
    {.mode = "ViewCsRpt", .caption = "查询某期上报报表", .open = true, .currency = true, .period = true, .day = true},
    {.mode = "InAudit", .caption = "上报报表 -- 表内审核", .inAudit = true, .selectButtons = true, .currency = true,
     .period = true, .day = true},
    {.mode = "CheckALL", .caption = "上报报表 -- 报前检查", .check = true, .selectButtons = true, .currency = true,
     .auditDate = true},
};

}  // namespace

bool frmRptList::IsOpeningMode() const { return Tag() == "Data" || Tag() == "Formula" || Tag() == "ViewCsRpt"; }

void frmRptList::OnActivate() {
    try {
        ApplyMode();
        FormCompanyNum = Required(ConnectedSession()->sysparam()).GetCompanyNum();
        if (FormCompanyNum.empty()) FormCompanyNum = " ";
    } catch (const ComError& err) {
        MessageService().ReportError(err);
    }
}

// Any other mode leaves the dialog as it was loaded.
void frmRptList::ApplyMode() {
    const auto* layout = std::find_if(std::begin(kModes), std::end(kModes),
                                      [this](const ModeLayout& m) { return m.mode == Tag(); });
    if (layout == std::end(kModes)) return;

    SetCaption(LoadResString(layout->caption));
    cmdOK.SetVisible(layout->open);
    cmdDel.SetVisible(layout->del);
    cmdInAudit.SetVisible(layout->inAudit);
    cmdCheck.SetVisible(layout->check);
    for (Control* c : std::initializer_list<Control*>{&cmdSelectAll, &cmdSelectNO}) c->SetVisible(layout->selectButtons);
    for (Control* c : std::initializer_list<Control*>{&lblCurrency, &cmbCurrency}) c->SetVisible(layout->currency);
    for (Control* c : std::initializer_list<Control*>{&lblYear, &txtYear, &VSYear, &lblMonth, &txtMonth, &VSMonth})
        c->SetVisible(layout->period);
    for (Control* c : std::initializer_list<Control*>{&lblDtp, &DTP}) c->SetVisible(layout->day);
    for (Control* c : std::initializer_list<Control*>{&lblCheck, &dtpCheck}) c->SetVisible(layout->auditDate);
    // Cut off below the year field: the grid and the buttons stay in view, the strip of fields does not.
    if (layout->shortened) SetHeight(txtYear.Top() + txtYear.Height());

    if (Tag() == "ViewCsRpt") AppendDeletedTemplates();
    if (Tag() == "CheckALL") {
        cmbCurrency.AddItem(LoadResString("所有币别"));
        cmbCurrency.SetItemData(cmbCurrency.NewIndex(), 0);
        SetAllChecks(*ZQGrid, true);
    }
}

}  // namespace torvane
