// The function-call event of the report list dialog's hidden spreadsheet ZQS12, raised for every function
// that the control does not know while the audit object recalculates a stored report. CS_REF_F is fetched
// here, in the audited report's period; REF_F and ITEM have nothing to fetch from during an audit and give 0;
// every other function goes to the suite's function driver with the page properties of that period.
#include "dialogs/report_list/frm_rpt_list.h"
#include "platform/automation/text.h"
#include "workbook/cs_ref_f.h"
#include "workbook/frm_cs_zqs.h"
#include "workbook/page_properties.h"

namespace torvane {

void frmRptList::AnswerFunctionCall(const std::string& name, Variant& params, Variant& result, int32_t& status) {
    if (!PageProperties().FuncDriver) CreateFuncDriver();
    const std::string function = UCase(name);
    if (function == "REF_F" || function == "ITEM") {
        result = Variant(int16_t{0});
    } else if (function == "CS_REF_F") {
        frmCsZQS fetchForm;
        const CivilDate day = AuditDay.Civil();
        result = EvalCsRefF(params, status, fetchForm, day.year, day.month, day.day);
    } else {
        status = HandToFuncDriver(function, params, result, ZQS,
                                  AuditPeriod{AuditYear, AuditBeginPeriod, AuditEndPeriod, AuditDay});
    }
}

}  // namespace torvane
