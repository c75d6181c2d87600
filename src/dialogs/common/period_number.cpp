#include "dialogs/common/period_number.h"

#include "platform/automation/conversions.h"
#include "platform/forms/control.h"

namespace torvane {

int32_t WholeNumberIn(const TextBox& box) { return CLng(Variant(box.Text())); }
int32_t LeadingNumberIn(const TextBox& box) { return CLng(Variant(Val(box.Text()))); }

}  // namespace torvane
