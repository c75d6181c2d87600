// The open command of the report list dialog (filling, viewing and modifying a template): the checked template
// with the chosen currency and period is loaded into the hidden workbook control ZQS, gets the report's
// properties, and is left with its window title for the calling CsRpt method to hand to the host.
#include <optional>

#include "dataservices/cycles.h"
#include "dataservices/open_reports.h"
#include "dataservices/report_data.h"
#include "dataservices/template_catalogue.h"
#include "dialogs/common/period_number.h"
#include "dialogs/common/tell.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "floor/component_state.h"
#include "floor/dialog_command.h"
#include "floor/method_errors.h"
#include "floor/required.h"
#include "localisation/resource_strings.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/text.h"
#include "platform/services/message_service.h"
#include "platform/suite/report_property_names.h"
#include "workbook/book_property.h"

namespace torvane {
namespace {

Variant ToCurrentForm(const Variant& content) {
    return Required(Component().VersionConverter).ConvertToNewVertion(content, true);
}

// The window title of report data: the period form, or the day form for a daily report.
std::string ReportDataTitle(const std::string& name, int32_t cycle, int32_t year, int32_t period, Date day,
                            const std::string& currencyNum) {
    std::string title = LoadResString("上报报表数据：") + name;
    if (cycle != cycle::kDaily)
        return title + "," + std::to_string(year) + LoadResString("年") + std::to_string(period) +
               LoadResString("期,币别：") + currencyNum;
    return title + LoadResString(",上报日期：") + ShortDateText(day) + LoadResString(",币别：") + currencyNum;
}

}  // namespace

void frmRptList::OpenCheckedReport() {
    RunDialogCommand([&](CommandWait& wait) {
        ZQGrid->EndEdit();
        const std::vector<int32_t> rows = CheckedRows();
        if (rows.empty()) return Tell(LoadResString("请选择要打开的上报报表！"));

        const bool reportData = Mode == ReportListMode::kFillData || Mode == ReportListMode::kViewData;
        const bool modifyTemplate = Mode == ReportListMode::kModifyTemplate;
        std::string currencyNum;
        int32_t currencyId = 0;
        if (!modifyTemplate) {
            const std::string text = cmbCurrency.Text();
            if (text.empty()) return Tell(LoadResString("请指定上报币别！"));
            currencyNum = Trim(text.substr(0, text.find(' ')));
            currencyId = cmbCurrency.ItemData(cmbCurrency.ListIndex());
        }

        wait.Begin();
        bool opened = false;
        for (const int32_t row : rows) {
            const TemplateRecord t = TemplateOfRow(row);
            const auto [year, period] =
                reportData ? PeriodOfReport(t.FCycleID, [&] { return WholeNumberIn(txtYear); },
                                            [&] { return WholeNumberIn(txtMonth); })
                           : ReportPeriod{};
            if (Mode == ReportListMode::kFillData && t.FCycleID != cycle::kDaily && !IsPossibleMonth(WholeNumberIn(txtMonth)))
                return RefuseImpossibleMonth();
            const bool alreadyOpen =
                modifyTemplate
                    ? IsTemplateOpen(report_kind::kTemplate, t.FRptGroupName)
                    : IsReportDataOpen(report_kind::kFillData, t.FRptGroupName, t.FCycleID, year, period, currencyNum,
                                       DTP.Value());
            if (alreadyOpen) return Tell(LoadResString("您指定的报表已经打开！"));

            if (reportData) {
                opened = OpenCSRptData(t.FRptGroupName, t.FRptGroupID, t.FRptGroupNum, currencyId, currencyNum, year,
                                       period, DTP.Value(), FormCompanyNum, t.FCycleID, *Mode);
            } else if (modifyTemplate) {
                if (UCase(Trim(GetProfileValue("ModelCanBeUpdate"))) == "FALSE")
                    return Tell(LoadResString("上级单位不允许修改下发报表模板！"));
                opened = OpenTemplateForModify(t.FRptGroupName, t.FRptGroupID, FormCompanyNum);
            }
        }

        auto& state = Component();
        if (opened) {
            SetBookProperty(report_property::kRptIsAudit, Variant("N"), *ZQS);
            state.OpenedContent = ZQS->Content();
        }
        state.ReportOpened = opened;
        wait.End();
        Unload();
    });
}

bool frmRptList::OpenCSRptData(const std::string& sRptGroupName, int32_t lRptGroupID, const std::string& sRptGroupNum,
                               int32_t lCurrencyID, const std::string& sCurrencyNum, int32_t iYear, int32_t iPeriod,
                               Date dDay, const std::string& sCompanyID, int32_t lngCycleID, ReportListMode mode) {
    return WithErrorReport(false, [&] {
        Variant content;
        if (lRptGroupID <= 0) {
            // A deleted template has no form of its own left: only its stored data can be viewed.
            if (mode != ReportListMode::kViewData) {
                Tell(LoadResString("报表 '") + sRptGroupName + LoadResString("' 已经删除，只能查询其数据！。"));
                return false;
            }
            if (!GetDeletedReportContent(sRptGroupNum, iYear, iPeriod, dDay, sCurrencyNum, sCompanyID, content)) {
                Tell(LoadResString("报表 '") + sRptGroupName + LoadResString("' 指定期间数据不存在！。"));
                return false;
            }
        } else if (LookUpReportData(lRptGroupID, lCurrencyID, sCompanyID, iYear, iPeriod, dDay)) {
            // A failing lookup ends the opening with its one report: taken for "no data" it would open the bare
            // template over the stored report.
            content = Required(LookUpReportContent(lRptGroupID, lCurrencyID, sCompanyID, iYear, iPeriod, dDay))
                          .GetField("FRptContent");
        } else {
            content = GetTemplateContent(lRptGroupID);
            if (content.IsEmpty()) {
                Tell(LoadResString("报表 '") + sRptGroupName + LoadResString("的格式模板") +
                     LoadResString("' 不存在，无法打开。"));
                return false;
            }
        }
        content = ToCurrentForm(content);
        Component().OpenedViewInfo = ReportDataTitle(sRptGroupName, lngCycleID, iYear, iPeriod, dDay, sCurrencyNum);
        ZQS->SetContent(content);

        ZQS20& book = *ZQS;
        SetBookProperty(report_property::kReportName, Variant(sRptGroupName), book);
        SetBookProperty(report_property::kCsRptGroupID, Variant(lRptGroupID), book);
        SetBookProperty(report_property::kCsCompanyNum, Variant(sCompanyID), book);
        SetBookProperty(report_property::kRptType,
                        Variant(mode == ReportListMode::kViewData ? report_kind::kViewData : report_kind::kFillData),
                        book);
        SetBookProperty(report_property::kCycleID, Variant(lngCycleID), book);
        SetBookProperty(report_property::kCsPeriod, Variant(iPeriod), book);

        const std::optional<PeriodMonths> months = PeriodMonthRange(lngCycleID, iPeriod);
        const int32_t sheets = book.SheetCount();
        for (int32_t sheet = 1; sheet <= sheets; ++sheet) {
            SetBookProperty(report_property::kRptCurrency, Variant(" "), book, sheet);
            SetBookProperty(report_property::kCsCurrencyID, Variant(lCurrencyID), book, sheet);
            SetBookProperty(report_property::kCsCurrencyNumber, Variant(sCurrencyNum), book, sheet);
            SetBookProperty(report_property::kRptBeginDate, Variant(dDay), book, sheet);
            SetBookProperty(report_property::kRptEndDate, Variant(dDay), book, sheet);
            if (!months) continue;
            if (lngCycleID == cycle::kDaily) {
                SetBookProperty(report_property::kRptYear, Variant(int16_t{kDailyMarker}), book, sheet);
                SetBookProperty(report_property::kRptPeriod, Variant(int16_t{0}), book, sheet);
                SetBookProperty(report_property::kRptEndPeriod, Variant(int16_t{0}), book, sheet);
            } else {
                SetBookProperty(report_property::kRptYear, Variant(iYear), book, sheet);
                SetBookProperty(report_property::kRptPeriod, Variant(months->first), book, sheet);
                SetBookProperty(report_property::kRptEndPeriod, Variant(months->last), book, sheet);
            }
        }
        return true;
    });
}

bool frmRptList::OpenTemplateForModify(const std::string& sRptGroupName, int32_t lRptGroupID,
                                       const std::string& sCompanyID) {
    return WithErrorReport(false, [&] {
        if (lRptGroupID == 0) {
            Tell(LoadResString("报表 ") + sRptGroupName + LoadResString("的模板已经删除。"));
            return false;
        }
        const Variant content = GetTemplateContent(lRptGroupID);
        if (content.IsEmpty()) {
            Tell(LoadResString("报表 ") + sRptGroupName + LoadResString("的模板不存在。"));
            return false;
        }
        ZQS->SetContent(ToCurrentForm(content));
        ZQS20& book = *ZQS;
        SetBookProperty(report_property::kRptType, Variant(report_kind::kTemplate), book);
        SetBookProperty(report_property::kCsRptGroupID, Variant(lRptGroupID), book);
        SetBookProperty(report_property::kReportName, Variant(sRptGroupName), book);
        SetBookProperty(report_property::kCsCompanyNum, Variant(sCompanyID), book);
        Component().OpenedViewInfo = LoadResString("上报报表模板修改：") + sRptGroupName;
        return true;
    });
}

}  // namespace torvane
