#include "dialogs/period_deletion/frm_del_cs_rpt.h"

#include <string_view>
#include <vector>

#include "dialogs/common/design_captions.h"
#include "dialogs/common/period_key_filter.h"
#include "dialogs/common/suite_control.h"
#include "dialogs/common/template_grid.h"
#include "floor/connected_session.h"
#include "floor/help_key.h"
#include "floor/required.h"
#include "platform/automation/attempt.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

constexpr std::string_view kFormCaption = "删除上报报表";

// The design captions, in the order in which Load translates them.
std::vector<DesignCaption> DesignCaptions(FrmDelCsRpt& form) {
    return {
        {&form.cmdSelectAll, "全选(&A)"}, {&form.cmdCancel, "关闭(&C)"},
        {&form.CmdDelete, "删除(&D)"},    {&form.lblRptList, "上报报表清单："},
        {&form.Label1, "日期："},         {&form.lblMonth, "月份："},
        {&form.lblYear, "年度："},        {&form.lblCurrency, "币别："},
    };
}

}  // namespace

FrmDelCsRpt::FrmDelCsRpt()
    : Form("FrmDelCsRpt"), ZQGrid(CreateSuiteControl<torvane::ZQGrid>(*this, progid::kGrid, "ZQGrid")) {
    SetCaption(std::string(kFormCaption));
    SetControlBox(false);
    SetMinMaxButtons(false, false);
    SetWidth(8205);
    SetHeight(4320);
    SetDesignCaptions(DesignCaptions(*this));

    lblRptList.Move(90, 180, 1275, 225);
    ZQGrid->Move(90, 450, 6720, 3210);
    CmdDelete.Move(6900, 630, 1200, 300);
    cmdCancel.Move(6900, 1065, 1200, 300);
    cmdSelectAll.Move(6900, 3375, 1200, 300);
    lblCurrency.Move(105, 3900, 540, 180);
    cmbCurrency.Move(645, 3810, 1500, 315);
    lblYear.Move(2370, 3885, 540, 180);
    txtYear.Move(2910, 3825, 570, 300);
    VSYear.Move(3465, 3825, 255, 300);
    lblMonth.Move(3870, 3870, 540, 180);
    txtMonth.Move(4365, 3810, 570, 300);
    VSMonth.Move(4920, 3810, 255, 300);
    Label1.Move(5415, 3900, 690, 180);
    DTP.Move(5940, 3810, 765, 315);
    for (Label* label : {&lblCurrency, &lblYear, &lblMonth}) label->SetAutoSize(true);
    CmdDelete.SetDefault(true);
    cmdCancel.SetCancel(true);
    // The tooltips are the same in every language.
    txtYear.SetToolTipText("合并报表上报年度。");
    txtMonth.SetToolTipText("上报月份。上报时根据报表的性质将月份转换为期间上报。如季报在5月份为第2期。");
    DTP.SetToolTipText("上报日期，专用于日报表上报使用。");
    VSYear.SetRange(1990, 2099);
    VSMonth.SetRange(1, 12);
    DTP.SetFormat(DatePicker::DateFormat::Custom, "dd");

    // Events are wired after the design settings, which raise none in the forms designer either.
    CmdDelete.Click = [this] { DeleteCheckedReports(); };
    cmdCancel.Click = [this] { Unload(); };
    cmdSelectAll.Click = [this] { SetAllChecks(*ZQGrid, true); };
    cmbCurrency.Click = [this] {
        if (!SuppressRefresh) RefreshReportList();
    };
    DTP.Change = [this] { DayChanged(); };
    txtYear.Change = [this] { PeriodTextChanged(); };
    txtMonth.Change = [this] { PeriodTextChanged(); };
    txtYear.KeyPress = [](int16_t& keyAscii) { FilterPeriodKey(keyAscii); };
    txtMonth.KeyPress = [](int16_t& keyAscii) { FilterPeriodKey(keyAscii); };
    VSYear.Change = [this] { Attempt([this] { txtYear.SetText(std::to_string(VSYear.Value())); }); };
    VSMonth.Change = [this] { Attempt([this] { txtMonth.SetText(std::to_string(VSMonth.Value())); }); };
    ZQGrid->CellClick = [this](int32_t, int32_t row, int32_t col) { SortByHeader(*ZQGrid, row, col); };
}

// The list is filled once during set-up, with the currency box; the text changes of the set-up run
// SetDayRange but no refresh. An error in the set-up ends it silently and the dialog opens as far as it got.
void FrmDelCsRpt::OnLoad() {
    SetKeyPreview(true);
    LoadCaptions(*this, kFormCaption, DesignCaptions(*this));
    Attempt([this] {
        CurrencyListFilled = false;
        SuppressRefresh = true;
        InitTemplateGrid(*ZQGrid);
        SetPeriodDefaults();
        RefreshReportList();
        SuppressRefresh = true;
        CurrencyListFilled = true;
    });
}

// The year, month and day of the system date.
void FrmDelCsRpt::SetPeriodDefaults() {
    const Date today = Today();
    txtYear.SetText(std::to_string(today.Year()));
    txtMonth.SetText(std::to_string(today.Month()));
    VSYear.SetValue(today.Year());
    VSMonth.SetValue(today.Month());
    DTP.SetValue(today);
}

// The company number stays as it was (empty) when the session cannot give it; the deletions then find
// nothing and say so.
void FrmDelCsRpt::OnActivate() {
    SuppressRefresh = false;
    Attempt([this] { FormCompanyNum = Required(ConnectedSession()->sysparam()).GetCompanyNum(); });
}

void FrmDelCsRpt::OnKeyDown(int16_t& keyCode, int16_t) { FormHelpKeyDown(keyCode); }

}  // namespace torvane
