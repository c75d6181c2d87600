// One call of CS_REF_F or ITEM as Calc makes it: a cell at a time, where the command hands the component a
// batch. The call is a batch of one row, so that the component answers it as it answers the command's, with
// the report properties of the calling document for its period, company and currency.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace torvane::calc {

// The answer for the cell: the row's value, or its error text; a failure of the host (no session, a store
// that cannot be opened) as its message, so that the cell tells the person what is wrong. The document's
// file gives the report properties; an empty path or a file that holds none gives a call without them.
// With keepAnswer the component's answer is kept for the same call until the answers are forgotten
// (answer_cache.h), and a kept one is given without asking the component.
[[nodiscard]] Variant CallReportFunction(std::string_view function, std::vector<Variant> args,
                                         const std::filesystem::path& documentFile, bool keepAnswer);

}  // namespace torvane::calc
