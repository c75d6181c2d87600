#include "suite/sheet/model/sheet_error.h"

#include "platform/automation/com_error.h"

namespace torvane::suite {

void RaiseSheetError(int32_t number, std::string description) {
    throw ComError(number, std::move(description), kSheetSource);
}

}  // namespace torvane::suite
