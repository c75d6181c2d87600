// The year, month and day fields of the report list dialog: the day picker follows the chosen month, and
// the year and month boxes take digits only.
#include "dialogs/report_list/frm_rpt_list.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"
#include "platform/os/os.h"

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
    }
}

// Digits, "." and control keys such as backspace pass; any other character, a double-byte one included, is
// refused with a beep.
void frmRptList::FilterPeriodKey(int16_t& keyAscii) {
    const bool doubleByte = keyAscii < 0 || keyAscii > 255;
    const bool refused = keyAscii >= 32 && !(keyAscii >= '0' && keyAscii <= '9') && keyAscii != '.';
    if (doubleByte || refused) {
        keyAscii = 0;
        Beep();
    }
}

}  // namespace torvane
