// The year, month and day fields of the period deletion dialog. A change of the year or the month confines
// the day picker to that month and moves it to the 1st; each change then refreshes the list once.
#include "dialogs/period_deletion/frm_del_cs_rpt.h"
#include "platform/automation/attempt.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"

namespace torvane {

void FrmDelCsRpt::PeriodTextChanged() {
    SetDayRange();
    if (!SuppressRefresh) RefreshReportList();
}

void FrmDelCsRpt::DayChanged() {
    if (!SuppressRefresh && !settingDayRange_) RefreshReportList();
}

// Every step runs even when one before it failed, and nothing is shown. The first two widen the range so that
// the new limits never cross the old ones. Texts that make no date leave the picker confined to January 1900.
// The picker moves several times on the way; the text change that called this refreshes the list once, for
// the day where the picker ends.
void FrmDelCsRpt::SetDayRange() {
    if (txtYear.Text().empty() || txtMonth.Text().empty()) return;
    settingDayRange_ = true;
    Attempt([this] { DTP.SetMaxDate(CDate(Variant("9999-12-31"))); });
    Attempt([this] { DTP.SetMinDate(CDate(Variant("1900-1-1"))); });
    Attempt([this] { DTP.SetMinDate(CDate(Variant(txtYear.Text() + "-" + txtMonth.Text() + "-" + "1"))); });
    Attempt([this] { DTP.SetMaxDate(DateAdd("d", -1, DateAdd("m", 1, DTP.MinDate()))); });
    Attempt([this] { DTP.SetDay(1); });
    settingDayRange_ = false;
}

}  // namespace torvane
