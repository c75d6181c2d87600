// The two spreadsheet functions in the host's batches: each row of Params is one call, its arguments in
// column 0, its value written into column 1 and its error text into column 2.
#include "component/cs_rpt.h"

#include "platform/automation/date_functions.h"
#include "workbook/cs_ref_f.h"
#include "workbook/frm_cs_zqs.h"
#include "workbook/item_data.h"

namespace torvane {

int32_t CsRpt::Cs_REF_F(Variant& Params, int32_t CsYear, int32_t CsMonth, int32_t CsDay) {
    const Date today = Today();
    if (CsYear == 0) CsYear = today.Year();
    if (CsMonth == 0) CsMonth = today.Month();
    if (CsDay == 0) CsDay = today.Day();

    // One hidden form for the batch: every row's report replaces the one before in its spreadsheet.
    frmCsZQS form;
    VariantArray& rows = Params.MutableArray();
    for (int32_t i = rows.LBound(1); i <= rows.UBound(1); ++i) {
        int32_t status = 0;
        Variant value = EvalCsRefF(rows(i, 0), status, form, CsYear, CsMonth, CsDay);
        rows(i, status != 0 ? 2 : 1) = std::move(value);
    }
    return 1;
}

int32_t CsRpt::CalcItemFormula(Variant& Params, int32_t lCycleID, std::string sCompanyNum, std::string sCurrencyNum,
                               int32_t lYear, int32_t lPeriod, Date dDay) {
    try {
        VariantArray& rows = Params.MutableArray();
        for (int32_t i = rows.LBound(1); i <= rows.UBound(1); ++i)
            rows(i, 1) = EvalItem(rows(i, 0), lCycleID, sCompanyNum, sCurrencyNum, lYear, lPeriod, dDay);
        return 1;
    } catch (const ComError& err) {
        // The error ends the batch and is the whole report: every row gets it, also those already answered.
        VariantArray& rows = Params.MutableArray();
        for (int32_t i = rows.LBound(1); i <= rows.UBound(1); ++i) rows(i, 2) = err.Description();
        return 0;
    }
}

}  // namespace torvane
