// The page properties of the suite's function driver: eleven named values (the session's connection and the
// period of the report being audited) that the driver needs before it evaluates a spreadsheet function the
// component does not evaluate itself. The values and the driver are kept for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "platform/controls/zqs20.h"
#include "platform/suite/func_info.h"

namespace torvane {

struct PagePropertyState {
    std::string CurPropsString;
    std::string DefPropsString;
    std::string ZqsPagePropsString;
    int32_t RptYear = 0;
    int32_t RptPeriod = 0;
    std::string RptBeginDate;
    std::string RptEndDate;
    std::string IncludeVoucher;
    int32_t RptEndPeriod = 0;
    std::string RptCurCurrency;
    int32_t RptType = 0;
    // Made by the first function call that needs it and kept until the component is unloaded.
    std::shared_ptr<FuncInfo> FuncDriver;
};

PagePropertyState& PageProperties();
void ResetPageProperties();

// Stores one property, its name matched in any letter case; a name that is no property, or a value that does
// not convert to the property's kind, changes nothing. Never fails.
void SetPageProperty(const std::string& name, const Variant& value);
// Hands every property to the driver; a name that the driver refuses is skipped. Nothing without a driver.
void PushPageProperties();
// Creates the driver; when the suite has none the driver stays empty and the hand-over fails later.
void CreateFuncDriver();

// The period of the report in whose recalculation a function is evaluated.
struct AuditPeriod {
    int32_t year = 0;
    int32_t beginPeriod = 0;
    int32_t endPeriod = 0;
    Date day;
};

// Sets the page properties for the period, pushes them and lets the driver evaluate the function (its name
// upper-cased) with the workbook control; the driver's answer, as a long, is the status. Errors of the
// driver reach the caller.
[[nodiscard]] int32_t HandToFuncDriver(const std::string& name, Variant& params, Variant& result,
                                       const std::shared_ptr<ZQS20>& workbook, const AuditPeriod& period);

}  // namespace torvane
