#include "workbook/cs_ref_f.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "dataservices/cycles.h"
#include "dataservices/record_array.h"
#include "dataservices/template_catalogue.h"
#include "floor/session.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/format.h"
#include "platform/automation/text.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

constexpr int32_t kReportDateError = 53333;

// A fetch that failed: the status says so and the cell shows the text; no message is shown.
Variant FailWithCellText(int32_t& status, std::string text) {
    status = kCsRefFailed;
    return Variant(std::move(text));
}

[[noreturn]] void RaiseReportDateError() {
    RaiseError(kReportDateError, LoadResString("报表时间设置错误"), LoadResString("上报报表表间取数"));
}

Date ReadDate(const std::string& text) {
    const auto date = ParseDateText(text);
    if (!date) RaiseReportDateError();
    return *date;
}

// The day that the year, month and day parameter name: a day of the month as it stands, or a number of days
// added to the base day, which is first held to the month's length (the 31st in April counts from the 30th).
Date FetchDay(int32_t year, int32_t month, const Variant& dayParam, int32_t baseDay) {
    const int32_t d = CLng(dayParam);
    const std::string yearMonth = std::to_string(year) + "-" + std::to_string(month) + "-";
    if (d >= 1) {
        (void)ReadDate(yearMonth + CStr(dayParam));
        return ReadDate(yearMonth + std::to_string(d));
    }
    int32_t day = baseDay;
    if (month == 2 && day > 28) day = 28;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) day = 30;
    return DateAdd("d", d, ReadDate(yearMonth + std::to_string(day)));
}

// A year or month parameter of 0 or less counts back from the base; the sum is kept wide so that no
// parameter can overflow it, and a result that names no date fails when the day is read.
int32_t Relative(int32_t base, int32_t offset) {
    const int64_t sum = int64_t{base} + offset;
    if (sum < INT32_MIN || sum > INT32_MAX) RaiseReportDateError();
    return static_cast<int32_t>(sum);
}

int32_t SheetNumber(const std::string& sheet, ZQSpread120& spreadsheet) {
    if (!ParseNumber(sheet)) return FindSheetByName(sheet, spreadsheet);
    const int32_t number = CLng(Variant(sheet));
    return number == 0 ? 1 : number;
}

std::string NoDataText(int32_t fetchYear, int32_t month, Date fetchDay, const std::string& reference) {
    std::string when;
    if (fetchYear == kDailyMarker)
        when = Format(Variant(fetchDay), LoadResString("yyyy年mm月dd日"));
    else
        when = std::to_string(fetchYear) + LoadResString("年") + std::to_string(month) + LoadResString("月");
    return LoadResString("#没有") + when + LoadResString("制作的") + reference + LoadResString("！");
}

}  // namespace

Variant EvalCsRefF(const Variant& params, int32_t& status, frmCsZQS& form, int32_t baseYear, int32_t baseMonth,
                   int32_t baseDay) {
    try {
        const VariantArray& p = params.ArrayValue();
        const int32_t l = p.LBound();
        const std::string reference = UCase(Trim(CStr(p(l))));
        const size_t comma = reference.find(',');
        const std::string key = comma == std::string::npos ? reference : reference.substr(comma + 1);
        const std::string currencyNum = Trim(CStr(p(l + 1)));
        const std::string content = UCase(Trim(CStr(p(l + 2))));
        if (content.empty()) return FailWithCellText(status, "#" + LoadResString("公式取数内容参数不能为空"));
        const std::string sheet = UCase(Trim(CStr(p(l + 3))));

        // The template key reaches the retrieval service as an argument only, however it is written.
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        int32_t templateId = CLng(retrieve->GetRptGroupID(GetPropsString(), key));
        int32_t currencyId = currencyNum.empty()
                                 ? CLng(retrieve->ReadProfileValue(GetPropsString(), "BaseCurrencyID"))
                                 : CLng(retrieve->GetCurrencyID(GetPropsString(), currencyNum));
        std::string companyNum = CStr(p(l + 7));
        if (companyNum.empty()) companyNum = CStr(retrieve->GetCurCompanyNum(GetPropsString()));

        const int32_t y = CLng(p(l + 4));
        const int32_t year = y < 1 ? Relative(baseYear, y) : y < 100 ? 1900 + y : y;
        const int32_t m = CLng(p(l + 5));
        const int32_t month = m < 1 ? Relative(baseMonth, m) : m;
        Date day = FetchDay(year, month, p(l + 6), baseDay);

        RecordArray<TemplateRecord> templates;
        if (!GetTemplateList(templates)) return FailWithCellText(status, LoadResString("#报表类别不存在！"));
        const TemplateRecord* found = FindTemplateRecord(std::as_const(templates), templateId);
        if (!found) return FailWithCellText(status, LoadResString("#报表类别不存在！"));

        // By reference: the retrieval service may write into them.
        auto [fetchYear, fetchPeriod] = PeriodOfReport(found->FCycleID, [&] { return year; }, [&] { return month; });
        retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        const Variant data =
            retrieve->GetCsData(GetPropsString(), fetchYear, fetchPeriod, day, templateId, currencyId, companyNum);
        if (data.IsNull() || data.IsEmpty())
            return FailWithCellText(status, NoDataText(fetchYear, month, day, reference));

        // Touching the control loads the form, as it does in the forms run time.
        form.Load();
        form.ZQS12->SetBlob(data);
        const std::string formula =
            "=REF(\"" + content + "\"," + std::to_string(SheetNumber(sheet, *form.ZQS12)) + ")";
        Variant value;
        form.ZQS12->CalcFormula(formula, value);
        return value;
    } catch (const ComError&) {
        return FailWithCellText(status, "#" + LoadResString("指定上报报表年期的数据不存在！"));
    }
}

}  // namespace torvane
