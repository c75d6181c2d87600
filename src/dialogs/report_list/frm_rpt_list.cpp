/*
 * Builds the report list form and connects its controls to the commands. The constructor creates
 * the three suite controls, lays out the form and attaches the handlers; loading then translates
 * the captions, prepares the grid and sets the period fields to today before the lists are filled.
 * The mode is known only at activation, so controls of different modes share places on the form
 * and all of them are wired here. A scroll bar works through its text box: it writes the number
 * there, and the change of the text then resets the day range.
 */
#include "dialogs/report_list/frm_rpt_list.h"

#include <string_view>
#include <vector>

#include "dataservices/cycles.h"
#include "dialogs/common/design_captions.h"
#include "dialogs/common/period_key_filter.h"
#include "dialogs/common/suite_control.h"
#include "dialogs/common/template_grid.h"
#include "floor/help_key.h"
#include "floor/wait_cursor.h"
#include "localisation/resource_strings.h"
#include "platform/automation/attempt.h"
#include "platform/automation/date_functions.h"
#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

constexpr std::string_view kFormCaption = "上报报表";

// The design captions, in the order in which Load translates them.
std::vector<DesignCaption> DesignCaptions(frmRptList& form) {
    return {
        {&form.cmdSelectAll, "全选(&A)"}, {&form.cmdOK, "打开(&O)"},      {&form.cmdCancel, "关闭(&C)"},
        {&form.cmdDel, "删除(&D)"},       {&form.cmdSelectNO, "全清(&L)"}, {&form.cmdCheck, "报前检查(&H)"},
        {&form.cmdInAudit, "表内审核(&U)"}, {&form.lblRptList, "报表类别："}, {&form.lblYear, "年度："},
        {&form.lblMonth, "月份："},       {&form.lblDtp, "日期："},        {&form.lblCurrency, "币别："},
        {&form.lblCheck, "审核日期："},
    };
}

}  // namespace

frmRptList::frmRptList()
    : Form("frmRptList"),
      ZQGrid(CreateSuiteControl<torvane::ZQGrid>(*this, progid::kGrid, "ZQGrid")),
      ZQS(CreateSuiteControl<ZQS20>(*this, progid::kWorkbook, "ZQS")),
      ZQS12(CreateSuiteControl<ZQSpread120>(*this, progid::kSpreadsheet, "ZQS12")) {
    SetCaption(std::string(kFormCaption));
    SetControlBox(false);
    SetMinMaxButtons(false, false);
    SetWidth(8805);
    SetHeight(5010);
    SetDesignCaptions(DesignCaptions(*this));
    // Esc does not reach the close button, but closing the window does.
    SetCloseButton(cmdCancel);

    lblRptList.Move(135, 135, 1275, 225);
    ZQGrid->Move(90, 360, 7125, 4020);
    cmdOK.Move(7410, 435, 1200, 300);
    // These three share one place, which cmdOK nearly covers too. Each mode shows just one of the
    // four, so a mode that showed two would stack them.
    for (CommandButton* button : {&cmdDel, &cmdInAudit, &cmdCheck}) button->Move(7410, 450, 1200, 300);
    cmdCancel.Move(7410, 855, 1200, 300);
    cmdSelectAll.Move(7410, 3675, 1200, 300);
    cmdSelectNO.Move(7410, 4050, 1200, 300);
    lblCurrency.Move(300, 4635, 540, 180);
    cmbCurrency.Move(840, 4545, 1500, 315);
    lblYear.Move(2715, 4605, 540, 180);
    txtYear.Move(3240, 4530, 570, 300);
    VSYear.Move(3810, 4545, 255, 300);
    lblMonth.Move(4290, 4605, 540, 180);
    txtMonth.Move(4785, 4530, 570, 300);
    VSMonth.Move(5340, 4545, 255, 300);
    lblDtp.Move(5970, 4605, 690, 180);
    DTP.Move(6465, 4530, 765, 315);
    // Lies over the year and month fields: a mode shows either those or the audit date, never
    // both.
    lblCheck.Move(3420, 4635, 900, 180);
    dtpCheck.Move(4950, 4545, 1845, 315);
    ZQS->Move(7515, 1575, 1005, 735);
    ZQS12->Move(7605, 2745, 600, 555);
    for (Label* label : {&lblCurrency, &lblYear, &lblMonth, &lblCheck}) label->SetAutoSize(true);
    txtYear.SetMaxLength(4);
    txtMonth.SetMaxLength(2);
    VSYear.SetRange(kFirstReportYear, kLastReportYear);
    VSMonth.SetRange(1, 12);
    DTP.SetFormat(DatePicker::DateFormat::Custom, "dd");
    dtpCheck.SetFormat(DatePicker::DateFormat::ShortDate);
    // Both serve as holders behind the form: ZQS takes the report being opened, ZQS12 the one
    // under audit.
    ZQS->SetVisible(false);
    ZQS12->SetVisible(false);

    // Events are wired after the design settings, which raise none in the forms designer either.
    cmdOK.Click = [this] { OpenCheckedReport(); };
    cmdDel.Click = [this] { DeleteCheckedTemplates(); };
    cmdInAudit.Click = [this] { InTableAudit(); };
    cmdCheck.Click = [this] { PreSubmissionCheck(); };
    cmdCancel.Click = [this] { Unload(); };
    cmdSelectAll.Click = [this] { SetAllChecks(*ZQGrid, true); };
    cmdSelectNO.Click = [this] { SetAllChecks(*ZQGrid, false); };
    txtYear.Change = [this] { SetDayRange(); };
    txtMonth.Change = [this] { SetDayRange(); };
    txtYear.KeyPress = FilterPeriodKey;
    txtMonth.KeyPress = FilterPeriodKey;
    VSYear.Change = [this] { Attempt([this] { txtYear.SetText(std::to_string(VSYear.Value())); }); };
    VSMonth.Change = [this] { Attempt([this] { txtMonth.SetText(std::to_string(VSMonth.Value())); }); };
    ZQGrid->CellClick = [this](int32_t, int32_t row, int32_t col) { SortByHeader(*ZQGrid, row, col); };
    ZQGrid->CurrentCellChange = [this](int32_t, int32_t, int32_t rowLeft, int32_t) { KeepSingleChoice(rowLeft); };
    ConnectAuditEvents();
}

void frmRptList::OnLoad() {
    // Lets the form see a key before the focused control does; without it OnKeyDown would miss the
    // help key while a field has the focus.
    SetKeyPreview(true);
    LoadCaptions(*this, kFormCaption, DesignCaptions(*this));
    Attempt([this] {
        WaitCursor wait;
        InitGrid();
    });
}

void frmRptList::OnKeyDown(int16_t& keyCode, int16_t) { FormHelpKeyDown(keyCode); }

void frmRptList::InitGrid() {
    try {
        InitTemplateGrid(*ZQGrid);
        const Date today = Today();
        txtYear.SetText(std::to_string(today.Year()));
        txtMonth.SetText(std::to_string(today.Month()));
        VSYear.SetValue(today.Year());
        VSMonth.SetValue(today.Month());
        // Set after the texts, whose changes have each run SetDayRange by then. On 15 March 2024
        // the boxes hold 2024 and 3, and the picker, formatted "dd", shows 15.
        DTP.SetValue(today);
    } catch (const ComError&) {
        MessageService().ShowMessage(LoadResString("上报报表初始化错误！"));
        return;
    }
    // Reached only when the fields could be set. It stands outside the try, so an error while
    // filling the lists is not announced as a failed initialisation.
    FillLists();
}

}  // namespace torvane
