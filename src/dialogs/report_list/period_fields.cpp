// The day field of the report list dialog follows the year and month boxes: it offers the days of the
// chosen month.
#include "dialogs/report_list/frm_rpt_list.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"

namespace torvane {

// A year and month that make no date leave the picker open from 1900-1-1 to 9999-12-31, without a message.
void frmRptList::SetDayRange() {
    if (txtYear.Text().empty() || txtMonth.Text().empty()) return;
    try {
        DTP.SetMaxDate(CDate(Variant("9999-12-31")));
        DTP.SetMinDate(CDate(Variant("1900-1-1")));
        const Date first = CDate(Variant(txtYear.Text() + "-" + txtMonth.Text() + "-" + "1"));
        DTP.SetMinDate(first);
        DTP.SetMaxDate(DateAdd("d", -1, DateAdd("m", 1, first)));
    } catch (const ComError&) {
        // Typing goes on: the picker stays as the steps before the error left it.
    }
}

}  // namespace torvane
