// Activation of the report list dialog: the mode decides the caption, which controls show, the height and
// the extra steps; then the session object gives the company number.
#include <optional>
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
    ReportListMode mode;
    std::string_view tag;
    std::string_view caption;
    bool shortened = false;
    bool open = false, del = false, inAudit = false, check = false;
    bool selectButtons = false, currency = false, period = false, day = false, auditDate = false;
};

constexpr ModeLayout kModes[] = {
    {.mode = ReportListMode::kFillData, .tag = "Data", .caption = "填写上报数据", .open = true, .currency = true,
     .period = true, .day = true},
    {.mode = ReportListMode::kModifyTemplate, .tag = "Formula", .caption = "修改上报报表模板", .shortened = true,
     .open = true, .day = true},
    {.mode = ReportListMode::kDeleteTemplates, .tag = "DelModult", .caption = "删除上报报表模板", .shortened = true,
     .del = true, .selectButtons = true, .day = true},
    {.mode = ReportListMode::kViewData, .tag = "ViewCsRpt", .caption = "查询某期上报报表", .open = true,
     .currency = true, .period = true, .day = true},
    {.mode = ReportListMode::kInTableAudit, .tag = "InAudit", .caption = "上报报表 -- 表内审核", .inAudit = true,
     .selectButtons = true, .currency = true, .period = true, .day = true},
    {.mode = ReportListMode::kPreSubmissionCheck, .tag = "CheckALL", .caption = "上报报表 -- 报前检查", .check = true,
     .selectButtons = true, .currency = true, .auditDate = true},
};

const ModeLayout* LayoutOf(ReportListMode mode) {
    for (const ModeLayout& layout : kModes)
        if (layout.mode == mode) return &layout;
    return nullptr;
}

}  // namespace

std::string_view TagOf(ReportListMode mode) {
    const ModeLayout* layout = LayoutOf(mode);
    return layout ? layout->tag : std::string_view();
}

std::optional<ReportListMode> ModeOfTag(std::string_view tag) {
    for (const ModeLayout& layout : kModes)
        if (layout.tag == tag) return layout.mode;
    return std::nullopt;
}

bool frmRptList::IsOpeningMode() const {
    return Mode == ReportListMode::kFillData || Mode == ReportListMode::kModifyTemplate ||
           Mode == ReportListMode::kViewData;
}

void frmRptList::OnActivate() {
    Mode = ModeOfTag(Tag());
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
    const ModeLayout* layout = Mode ? LayoutOf(*Mode) : nullptr;
    if (!layout) return;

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

    if (Mode == ReportListMode::kViewData) AppendDeletedTemplates();
    if (Mode == ReportListMode::kPreSubmissionCheck) {
        cmbCurrency.AddItem(LoadResString("所有币别"));
        cmbCurrency.SetItemData(cmbCurrency.NewIndex(), 0);
        SetAllChecks(*ZQGrid, true);
    }
}

}  // namespace torvane
