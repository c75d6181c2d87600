// CS_REF_F, the cross-report fetch: a value from the stored data of another submission report, named by its
// template key, currency, content, sheet, period (absolute or relative to a base date) and company. The
// report is fetched through the retrieval service, loaded into the hidden form's spreadsheet, and the value
// read with a REF formula. What is missing comes back as an error text starting with "#".
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"
#include "workbook/frm_cs_zqs.h"

namespace torvane {

// The status of a CS_REF_F call whose answer is an error text.
inline constexpr int32_t kCsRefFailed = 20100;

// params holds the call's arguments from its lower bound: report reference, currency number, content,
// sheet, year, month, day, company number. The fetched value, or an error text with the status set to
// kCsRefFailed; on success the status is left as it was. Never fails.
[[nodiscard]] Variant EvalCsRefF(const Variant& params, int32_t& status, frmCsZQS& form, int32_t baseYear,
                                 int32_t baseMonth, int32_t baseDay);

}  // namespace torvane
