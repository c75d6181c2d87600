// Workbooks as the component leaves them after an opening, for the host's tests: the report properties as
// hidden ="ENCODE_..." names of the workbook and of every sheet, written the way the component writes them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::host::testing {

struct Opening {
    int16_t kind = 8;
    std::string name = "资产负债表";
    int32_t templateId = 1;
    int32_t cycle = 1;
    int32_t year = 2008;
    int32_t period = 5;
    Date day = Date::FromCivil(2008, 5, 20);
    int32_t currencyId = 1;
    std::string currency = "RMB";
    int sheets = 1;
};

// The workbook of an opening: report data (kind 8 or 7) with every property, or a template (kind 2) with
// the four that its opening writes.
[[nodiscard]] suite::Workbook OpenedWorkbook(const Opening& opening);
[[nodiscard]] Bytes OpenedContent(const Opening& opening);

}  // namespace torvane::host::testing
