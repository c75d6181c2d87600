/*
 * Carries out menu commands of the consolidated statements by showing dialogs. Where a method
 * needs a right, it checks that before it touches shared state or shows anything, and refuses with
 * a message otherwise. Methods and dialogs exchange data through the process-wide Component()
 * state: inputs are stored before a dialog is shown and results are read after it returns. Each
 * command body runs inside WithErrorReport, which is given a fallback of the method's result type.
 */
#include "component/cs_rpt.h"

#include <memory>

#include "component/rights.h"
#include "dialogs/period_deletion/show_period_deletion_dialog.h"
#include "dialogs/report_list/show_report_list_dialog.h"
#include "floor/component_state.h"
#include "floor/method_errors.h"
#include "floor/refusal.h"
#include "localisation/resource_strings.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/version_convert.h"

namespace torvane {
namespace {

// The host tells a refused opening from a closed dialog by the kind of the result: a refusal gives the
// 16-bit integer 0, a dialog closed without opening anything gives Null.
Variant RefuseOpening(const std::string& message) {
    Refuse(message);
    return Variant(int16_t{0});
}

// The report list dialog in an opening mode. The flag is cleared before each showing, so a report that an
// earlier call opened is never handed back again.
Variant OpenThroughReportList(ReportListMode mode, const Variant& aryHaveOpenRptInfo, std::string& sViewInfo) {
    auto& state = Component();
    state.ReportOpened = false;
    state.HaveOpenRptInfo = aryHaveOpenRptInfo;
    ShowReportListDialog(mode);
    // Leaves sViewInfo as the caller passed it when nothing was opened; it changes only together
    // with returned content.
    if (!state.ReportOpened) return Variant::Null();
    sViewInfo = state.OpenedViewInfo;
    return state.OpenedContent;
}

}  // namespace

CsRpt::CsRpt() { Component().VersionConverter = CreateObject<VersionConvert>(progid::kVersionConvert); }

CsRpt::~CsRpt() {
    auto& state = Component();
    // Once the session is gone, the next ConnectedSession call connects again.
    state.CsWinSession.reset();
    state.VersionConverter.reset();
}

// The result has three outcomes: the content of the opened report, Null when the dialog opened
// nothing, and the 16-bit 0 when the right is missing. CsFillData and ViewCsRpt follow the same
// pattern.
Variant CsRpt::CsRevFormula(Variant& aryHaveOpenRptInfo, std::string& sViewInfo) {
    return WithErrorReport(Variant::Null(), [&] {
        if (!CheckModifyTemplate()) return RefuseOpening(LoadResString("你没有修改合并报表模板的权限！"));
        return OpenThroughReportList(ReportListMode::kModifyTemplate, aryHaveOpenRptInfo, sViewInfo);
    });
}

Variant CsRpt::CsFillData(Variant& aryHaveOpenRptInfo, std::string& sViewInfo) {
    return WithErrorReport(Variant::Null(), [&] {
        if (!CheckFillData()) return RefuseOpening(LoadResString("你没有制作合并报表的权限！"));
        return OpenThroughReportList(ReportListMode::kFillData, aryHaveOpenRptInfo, sViewInfo);
    });
}

Variant CsRpt::ViewCsRpt(Variant& aryHaveOpenRptInfo, std::string& sViewInfo) {
    return WithErrorReport(Variant::Null(), [&] {
        if (!CheckView()) return RefuseOpening(LoadResString("您没有查询上报报表的权限！"));
        return OpenThroughReportList(ReportListMode::kViewData, aryHaveOpenRptInfo, sViewInfo);
    });
}

// True means that the dialog was shown and has returned, not that a template was deleted.
bool CsRpt::DelModult() {
    return WithErrorReport(false, [] {
        if (!CheckDeleteTemplate()) return Refuse(LoadResString("您没有删除上报报表模板的权限！"));
        ShowReportListDialog(ReportListMode::kDeleteTemplates);
        return true;
    });
}

bool CsRpt::RptCsCheckAll() {
    return WithErrorReport(false, [] {
        if (!CheckHandInData()) return Refuse(LoadResString("您没有上报数据的权限！"));
        ShowReportListDialog(ReportListMode::kPreSubmissionCheck);
        return true;
    });
}

bool CsRpt::RptCsInAudit() {
    return WithErrorReport(false, [] {
        ShowReportListDialog(ReportListMode::kInTableAudit);
        return true;
    });
}

bool CsRpt::CsDelRpt(Variant& aryHaveOpenRptInfo) {
    return WithErrorReport(false, [&] {
        if (!CheckDeletePeriodData()) return Refuse(LoadResString("你没有删除合并报表的权限！"));
        // Set before the dialog is shown, and not cleared afterwards, so it stays in the process
        // state until another call replaces it.
        Component().HaveOpenRptInfo = aryHaveOpenRptInfo;
        ShowPeriodDeletionDialog();
        return true;
    });
}

void RegisterCsRpt(ComponentRegistry& registry) {
    // Each creation makes a new CsRpt, and its constructor replaces the converter that earlier
    // instances share.
    registry.Register(std::string(progid::kCsRpt), [] { return std::make_shared<CsRpt>(); });
}

}  // namespace torvane
