// Saving the host's workbook: a template's content through the template store, a period's report data
// through the consolidation session object. Both store the older spreadsheet form.
#include <memory>

#include "component/cs_rpt.h"
#include "dataservices/cycles.h"
#include "dataservices/report_day.h"
#include "dataservices/saving.h"
#include "floor/component_state.h"
#include "floor/connected_session.h"
#include "floor/method_errors.h"
#include "floor/required.h"
#include "floor/wait_cursor.h"

namespace torvane {

// The host's variable receives the stored form as soon as the conversion succeeds, whatever the store then
// answers; the template store reports its own errors.
bool CsRpt::SaveRptSample(int32_t& lRptGroupID, Variant& zqsContent) {
    return WithErrorReport(false, [&] {
        WaitCursor wait;
        zqsContent = Required(Component().VersionConverter).BackToOldVertion(zqsContent, true);
        return SaveTemplate(lRptGroupID, zqsContent);
    });
}

// Always a new record: whether it replaces a stored report of the same period is the session object's call.
// A year above 0 names a period, which must be one that a month from 1 to 12 can give; whether the period
// fits the template's cycle the session object checks.
bool CsRpt::SaveRptData(int32_t lngRptGroupID, std::string strCompanyNum, int32_t lCurrencyID, int32_t lCurYear,
                        int32_t lCurPeriod, Date dCurDay, Variant zqsContent) {
    return WithErrorReport(false, [&] {
        if (lCurYear > 0 && !IsPossibleMonth(lCurPeriod)) {
            RefuseImpossibleMonth();
            return false;
        }
        WaitCursor wait;
        Variant stored = Required(Component().VersionConverter).BackToOldVertion(zqsContent, true);
        auto contents = Required(ConnectedSession()->RptObjects()).RptContentSet();
        auto created = Required(contents).CreateNew();
        auto& record = Required(created);
        record.SetRptGroupID(lngRptGroupID);
        record.SetRptType(1);
        record.SetCurrencyID(lCurrencyID);
        record.SetCompanyNum(strCompanyNum);
        record.SetYear(lCurYear);
        record.SetPeriod(lCurPeriod);
        record.SetDay(StoredReportDay(lCurYear, dCurDay));
        record.SetRptContent(stored);
        record.SetIsChecked(false);
        record.Save();
        return true;
    });
}

}  // namespace torvane
